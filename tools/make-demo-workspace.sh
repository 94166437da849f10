#!/usr/bin/env bash
# Creates a ready-made demo workspace for the listening-test program: six sets
# of test recordings (reference + five degraded samples each), the
# presentation-order file vzorky1/data, the check-mark picture, an empty
# questionnaire folder, the spoken Czech tutorial recordings, and a finished
# earlier study: one backup folder "zaloha_vysledku_14.03.2024 16-42" with the
# result files, chart images and questionnaires of twelve simulated listeners
# (the workspace root itself holds no results, so the next listener is
# participant 1).
#
# Usage:
#   tools/make-demo-workspace.sh TARGET_DIR [DRAWCHECKMARK [DEMOSTUDY]]
#
# DRAWCHECKMARK is the path to the drawcheckmark program built from
# tools/demo/drawcheckmark.cpp (normally BUILD_DIR/tools/drawcheckmark),
# DEMOSTUDY the path to demostudy built from tools/demo/demostudy.cpp
# (normally BUILD_DIR/tools/demostudy). Each is taken from its argument, else
# from the environment variable of its name, else from PATH, e.g.
#   DRAWCHECKMARK=build/tools/drawcheckmark DEMOSTUDY=build/tools/demostudy \
#     tools/make-demo-workspace.sh demo-workspace
#
# Needs: sox + soxi (Debian package sox), espeak-ng (package espeak-ng).
#
# Behaviour:
# - TARGET_DIR is created if absent.
# - If TARGET_DIR/vzorky1/data already exists the workspace is considered
#   made (and possibly in use): the script says so and changes nothing.
# - Output is deterministic: every sox call runs with -R (repeatable random
#   numbers for noise and dither), espeak-ng is deterministic, and demostudy
#   simulates its listeners from a fixed seed.
# - Everything is rendered in a staging folder first; vzorky1/data is moved
#   in last, so an interrupted run never leaves a workspace that looks ready.

set -euo pipefail

die() {
    printf 'make-demo-workspace: %s\n' "$*" >&2
    exit 1
}

if [[ $# -lt 1 || $# -gt 3 || -z "$1" ]]; then
    die "použití: $0 CILOVA_SLOZKA [CESTA_K_DRAWCHECKMARK [CESTA_K_DEMOSTUDY]]"
fi

target=$1
drawcheckmark=${2:-${DRAWCHECKMARK:-}}
demostudy=${3:-${DEMOSTUDY:-}}

if [[ -e "$target/vzorky1/data" ]]; then
    printf 'make-demo-workspace: %s už obsahuje vzorky1/data, nic neměním.\n' "$target"
    exit 0
fi

# --- required programs -------------------------------------------------------

for prog in sox soxi espeak-ng; do
    command -v "$prog" >/dev/null 2>&1 ||
        die "chybí program '$prog' (Debian: apt-get install sox espeak-ng)"
done

# find_tool NAME PATH VARIABLE ORDINAL: prints the program NAME's path (PATH as given, else NAME
# from PATH) or stops with a message that names where it can be given.
find_tool() {
    local name=$1 path=$2 variable=$3 ordinal=$4
    [[ -n "$path" ]] || path=$(command -v "$name" || true)
    [[ -n "$path" ]] ||
        die "chybí program $name: sestavte tools/ a zadejte cestu v $variable nebo jako $ordinal argument"
    [[ -x "$path" && ! -d "$path" ]] ||
        die "$name '$path' neexistuje nebo není spustitelný"
    printf '%s\n' "$path"
}
drawcheckmark=$(find_tool drawcheckmark "$drawcheckmark" DRAWCHECKMARK druhý)
demostudy=$(find_tool demostudy "$demostudy" DEMOSTUDY třetí)

espeak-ng --voices=cs | awk 'NR > 1 && $2 == "cs" { found = 1 } END { exit !found }' ||
    die "espeak-ng nemá český hlas (cs)"

# --- staging -----------------------------------------------------------------

mkdir -p "$target"
staging=$(mktemp -d "$target/.demo-staging.XXXXXX")
trap 'rm -rf "$staging"' EXIT
work="$staging/tmp"
out="$staging/out"
mkdir -p "$work" "$out"

# Every sox call is repeatable (-R): same noise, same dither on every run.
sx() {
    sox -R "$@"
}

# Intermediate material is kept as 32-bit float so that the degradations start
# from the clean signal; only the final files get the set's sample format.
FLOAT=(-e floating-point -b 32)

seconds() {
    soxi -D "$1"
}

# --- music material for the test sets ---------------------------------------

# One strummed chord: plucked strings started a few ms apart, mixed to mono.
# chord OUT RATE DURATION STRUM NOTE...
chord() {
    local dst=$1 rate=$2 dur=$3 strum=$4
    shift 4
    local synth=() delays=() i=0 n
    for n in "$@"; do
        synth+=(pl "$n")
        delays+=("$(awk -v i="$i" -v s="$strum" 'BEGIN { printf "%.3f", i * s }')")
        i=$((i + 1))
    done
    sx -n -r "$rate" "${FLOAT[@]}" "$dst" synth "$dur" "${synth[@]}" \
        delay "${delays[@]}" remix - fade q 0.005 "$dur" 0.04
}

# One bass note, either plucked or a soft sine with a decaying envelope.
# bassnote OUT RATE DURATION KIND NOTE
bassnote() {
    local dst=$1 rate=$2 dur=$3 kind=$4 note=$5
    case $kind in
        pluck) sx -n -r "$rate" "${FLOAT[@]}" "$dst" synth "$dur" pl "$note" fade q 0.005 "$dur" 0.04 ;;
        sine) sx -n -r "$rate" "${FLOAT[@]}" "$dst" synth "$dur" sine "$note" fade q 0.02 "$dur" "$(awk -v d="$dur" 'BEGIN { printf "%.3f", d * 0.7 }')" ;;
        *) die "neznámý druh basu: $kind" ;;
    esac
}

# Renders a reference recording: a chord track (slightly widened to stereo)
# over a bass line, a set-specific colour effect, 5 s long, peak -3 dBFS,
# short fades so nothing clicks at the start or the end.
# render_reference OUT RATE CHORD_DUR STRUM CHORDS BASS_DUR BASS_KIND BASS COLOUR
#   CHORDS: chords separated by '|', notes inside a chord by spaces
#   BASS:   bass notes separated by spaces
#   COLOUR: extra sox effects (may be empty)
render_reference() {
    local dst=$1 rate=$2 chord_dur=$3 strum=$4 chords=$5 bass_dur=$6 bass_kind=$7 bass=$8 colour=$9
    local tmp="$work/ref.$$"
    mkdir -p "$tmp"
    local parts=() idx=0 c notes
    IFS='|' read -r -a chordlist <<<"$chords"
    for c in "${chordlist[@]}"; do
        read -r -a notes <<<"$c"
        chord "$tmp/c$idx.wav" "$rate" "$chord_dur" "$strum" "${notes[@]}"
        parts+=("$tmp/c$idx.wav")
        idx=$((idx + 1))
    done
    sx "${parts[@]}" "$tmp/chords.wav"

    parts=()
    idx=0
    local b
    for b in $bass; do
        bassnote "$tmp/b$idx.wav" "$rate" "$bass_dur" "$bass_kind" "$b"
        parts+=("$tmp/b$idx.wav")
        idx=$((idx + 1))
    done
    sx "${parts[@]}" "$tmp/bass.wav"

    # Chords: right channel 9 ms late for width; bass: centred, a bit quieter.
    sx "$tmp/chords.wav" "$tmp/chords2.wav" remix 1 1 delay 0 0.009
    sx "$tmp/bass.wav" "$tmp/bass2.wav" remix 1v0.8 1v0.8
    # Half level each leaves headroom: sox clips at full scale inside its
    # effects chain, and the colour effects (treble, reverb) add level.
    sx -m -v 0.5 "$tmp/chords2.wav" -v 0.5 "$tmp/bass2.wav" "${FLOAT[@]}" "$tmp/mix.wav"
    local colour_fx=()
    read -r -a colour_fx <<<"$colour"
    # One second of padding lets echo and reverb tails ring into the cut.
    # (pad gets a run of its own: followed by trim in the same chain, sox
    # warns that the padding was not applied even though it was.)
    sx "$tmp/mix.wav" "${FLOAT[@]}" "$tmp/coloured.wav" pad 0 1 "${colour_fx[@]}"
    sx "$tmp/coloured.wav" "${FLOAT[@]}" "$dst" trim 0 5 fade q 0.02 -0 0.4 norm -3
    rm -rf "$tmp"
}

# Writes FLOAT_IN in the set's final format (rate already matches).
# finish IN OUT FORMAT...
finish() {
    local src=$1 dst=$2
    shift 2
    sx "$src" "$@" "$dst"
}

# degrade KIND REF_FLOAT OUT RATE LOWPASS NOISE FORMAT...
degrade() {
    local kind=$1 ref=$2 dst=$3 rate=$4 cutoff=$5 noise=$6
    shift 6
    local fmt=("$@")
    case $kind in
        lowpass)
            sx "$ref" "${fmt[@]}" "$dst" lowpass "$cutoff" lowpass "$cutoff"
            ;;
        noise)
            # Low-level noise (about -33 dBFS RMS, some 16 dB under the
            # music) over the whole recording, faded with the music so the
            # ends stay click-free. sox's pink noise comes out quieter than
            # its white noise, hence the larger factor.
            local len level=0.04
            [[ $noise == pinknoise ]] && level=0.1
            len=$(seconds "$ref")
            sx -n -r "$rate" -c 2 "${FLOAT[@]}" "$work/noise.wav" synth "$len" "$noise" vol "$level"
            sx -m -v 1 "$ref" -v 1 "$work/noise.wav" "${fmt[@]}" "$dst" fade q 0.02 -0 0.4
            rm -f "$work/noise.wav"
            ;;
        clip)
            # sox works on 32-bit integers inside the effects chain, so the
            # +9 dB gain hard-clips at full scale; -V1 hides the expected
            # clipping warning. The second gain brings the peak back to -3 dBFS.
            sx -V1 "$ref" "${fmt[@]}" "$dst" gain 9 gain -3
            ;;
        bits)
            # Down to 6 bits: scale by 2^-10 into 16-bit integers without
            # dither (the rounding is the damage), then scale back up.
            sx -D "$ref" -e signed -b 16 "$work/bits.wav" vol 0.0009765625
            sx "$work/bits.wav" "${fmt[@]}" "$dst" vol 1024
            rm -f "$work/bits.wav"
            ;;
        copy)
            die "copy se řeší zkopírováním reference"
            ;;
        *)
            die "neznámé zhoršení: $kind"
            ;;
    esac
}

# The degradation kinds of each set, index N - 1; the simulated study rates by them. vzorek_5
# of every set is the reference itself (the study marks it as the hidden reference; bits, the
# most degraded, as the anchor); the other kinds stand at other numbers in each set.
SET_KINDS=()

# make_set N RATE FORMAT ORDER CUTOFF NOISE CHORD_DUR STRUM CHORDS BASS_DUR BASS_KIND BASS COLOUR
#   FORMAT: sox output options for the final files (channels are always 2)
#   ORDER:  five degradation kinds for vzorek_1 ... vzorek_5
make_set() {
    local n=$1 rate=$2 format=$3 order=$4 cutoff=$5 noise=$6
    shift 6
    SET_KINDS[n - 1]=$order
    local dir="$out/vzorky$n"
    mkdir -p "$dir"
    local fmt
    read -r -a fmt <<<"$format"
    fmt+=(-c 2 -r "$rate")

    local ref_float="$work/reference$n.wav"
    render_reference "$ref_float" "$rate" "$@"
    finish "$ref_float" "$dir/reference.wav" "${fmt[@]}"

    local len
    len=$(seconds "$dir/reference.wav")
    awk -v l="$len" 'BEGIN { exit !(l >= 4 && l <= 6) }' ||
        die "vzorky$n/reference.wav má $len s, čekáno 4–6 s"

    local i=1 kind
    for kind in $order; do
        if [[ $kind == copy ]]; then
            cp "$dir/reference.wav" "$dir/vzorek_$i.wav"
        else
            degrade "$kind" "$ref_float" "$dir/vzorek_$i.wav" "$rate" "$cutoff" "$noise" "${fmt[@]}"
        fi
        i=$((i + 1))
    done
    [[ $i -eq 6 ]] || die "vzorky$n: pořadí zhoršení musí mít pět položek"
    rm -f "$ref_float"
}

printf 'make-demo-workspace: vytvářím ukázkové vzorky…\n'

# Set 1: C major, I-V-vi-IV, slow plucked chords, plucked root bass.
make_set 1 44100 "-e signed -b 16" "lowpass noise clip bits copy" 1500 whitenoise \
    1.2 0.03 "C3 E3 G3 C4 E4|G2 B2 D3 G3 B3|A2 E3 A3 C4 E4|F2 C3 F3 A3 C4" \
    0.6 pluck "C2 G2 G1 D2 A1 E2 F1 C2" ""

# Set 2: A minor, quick chord changes, 48 kHz, brighter.
make_set 2 48000 "-e signed -b 16" "bits lowpass noise clip copy" 1200 pinknoise \
    0.6 0.02 "A2 E3 A3 C4|D3 A3 D4 F4|E2 B2 E3 G#3 B3|A2 E3 A3 C4|A2 E3 A3 C4 E4|D3 F3 A3 D4|E3 G#3 B3 E4|A2 C3 E3 A3" \
    0.3 sine "A1 A2 D2 D3 E1 E2 A1 E2 A1 A2 D2 A2 E2 B1 A1 A1" "treble 4"

# Set 3: D major with a slow arpeggio-like strum, 24-bit, with chorus.
make_set 3 44100 "-e signed -b 24" "bits clip lowpass noise copy" 1500 whitenoise \
    1.0 0.09 "D3 A3 D4 F#4|B2 F#3 B3 D4|G2 D3 G3 B3 D4|A2 E3 A3 C#4 E4|D3 F#3 A3 D4 F#4" \
    0.5 pluck "D2 A2 B1 F#2 G1 D2 A1 E2 D2 D2" "chorus 0.6 0.8 45 0.35 0.3 2 -t"

# Set 4: E minor, 32-bit float, sine bass and a roomy reverb.
make_set 4 44100 "-e floating-point -b 32" "clip bits noise lowpass copy" 1800 pinknoise \
    0.8 0.04 "E3 G3 B3 E4|C3 G3 C4 E4|G2 D3 G3 B3|D3 A3 D4 F#4|E3 B3 E4 G4|C3 E3 G3 C4" \
    0.8 sine "E2 C2 G1 D2 E2 C2" "reverb 45 50 80"

# Set 5: F major, plucked, with a short slap-back echo.
make_set 5 44100 "-e signed -b 16" "noise clip bits lowpass copy" 1500 whitenoise \
    1.25 0.025 "F3 A3 C4 F4|D3 F3 A3 D4|A#2 F3 A#3 D4|C3 G3 C4 E4" \
    0.625 pluck "F2 C2 D2 A1 A#1 F2 C2 G2" "echo 0.8 0.7 110 0.3"

# Set 6: G major in waltz time: bass on one, chord on two and three.
make_set 6 44100 "-e signed -b 16" "bits noise lowpass clip copy" 1300 pinknoise \
    0.4 0.015 "G3 B3 D4|G3 B3 D4|G3 B3 D4|C4 E4 G4|C4 E4 G4|C4 E4 G4|D4 F#4 A4|D4 F#4 A4|D4 F#4 A4|G3 B3 D4|G3 B3 D4|G3 B3 D4" \
    0.4 pluck "G1 D2 D2 C2 G2 G2 D2 A2 A2 G1 D2 D2" "lowpass 5000"

# --- presentation order ------------------------------------------------------

printf 'opakovani testu:\r\n2\r\n -- TEST 1 --\r\n1\r\n2\r\n3\r\n4\r\n5\r\n -- TEST 2 --\r\n4\r\n1\r\n5\r\n2\r\n3\r\n' \
    >"$out/vzorky1/data"

# --- check mark and questionnaire folder --------------------------------------

"$drawcheckmark" "$out/zatrzitko.png" || die "drawcheckmark selhal"
[[ -s "$out/zatrzitko.png" ]] || die "drawcheckmark nevytvořil $out/zatrzitko.png"
mkdir -p "$out/dotazniky"

# --- a finished earlier study -------------------------------------------------

# Fourteen listeners (two of them careless) take the tests of this staged workspace through the
# program's own code (orders from vzorky1/data, ratings by the kinds above);
# its backup then moves their files into the backup folder. The charts are
# drawn by the program's windows, offscreen.
printf 'make-demo-workspace: simuluji dřívější studii…\n'
# Qt's start-up notes (no XDG_RUNTIME_DIR as root) are shown only on failure.
if ! QT_QPA_PLATFORM=offscreen "$demostudy" "$out" "${SET_KINDS[@]}" >/dev/null 2>"$work/demostudy.log"; then
    cat "$work/demostudy.log" >&2
    die "demostudy selhal"
fi

# --- tutorial recordings -------------------------------------------------------

printf 'make-demo-workspace: vytvářím nahrávky nápovědy…\n'
help="$out/zvuk_napoveda"
mkdir -p "$help"

# The tutorial plays recording n and moves on after a fixed pause (ms); a
# recording that runs longer is cut off. Each one must end at least
# SPEECH_MARGIN seconds before its pause is over. Recording 13 replaces 12 as
# the last step when the study has the listening aids on.
PAUSES_MS=(3500 5500 6500 5500 5500 8500 10500 11500 8500 8500 5500 5500 16000)
SPEECH_MARGIN=0.4
TEXTS=(
    "Vítejte! Ukážu vám hodnoticí obrazovku."
    "Tlačítko Reference nahoře přehraje referenční nahrávku."
    "Tlačítka Vzorek jedna až pět přehrají pět vzorků. Pouštějte si je, kolikrát chcete."
    "Každý vzorek porovnejte s referencí."
    "Pod každým vzorkem je posuvník. Dole znamená stejné, nahoře odlišné."
    "Políčka pod posuvníky ukazují hodnocení číslem od jedné do pěti, na desetiny přesně."
    "Počítadlo vpravo dole ukazuje, kolikáté opakování testu právě běží a kolik jich je celkem."
    "Tlačítko Další test uloží vaše hodnocení a přejde na další opakování."
    "V posledním opakování má tlačítko nápis Uložit a ukončit. Tím test skončí."
    "Každý test se opakuje několikrát a vzorky jsou pokaždé v jiném pořadí."
    "Teď si můžete ovládání vyzkoušet sami."
    "Klávesou Escape průvodce kdykoli ukončíte. Hodně štěstí!"
    "V testu najdete pod hodnocením průběh reference: hranatými závorkami označíte začátek a konec úseku, obráceným lomítkem ho zrušíte a klávesou L ho pustíte ve smyčce. Klávesou Escape průvodce kdykoli ukončíte. Hodně štěstí!"
)
SPEED=175

too_long=0
for i in "${!TEXTS[@]}"; do
    n=$((i + 1))
    espeak-ng -v cs -s "$SPEED" -w "$work/speech.wav" "${TEXTS[$i]}"
    # Leading and trailing silence only eats into the pause: trim it (the
    # fade-in on the reversed signal is a short fade-out at the new end),
    # bring the peak to -3 dBFS (espeak-ng writes near full scale), resample.
    sx "$work/speech.wav" -r 44100 -e signed -b 16 -c 1 "$help/$n.wav" \
        silence 1 0.01 0.1% reverse silence 1 0.01 0.1% fade q 0.02 reverse \
        gain -n -3 rate -v
    len=$(seconds "$help/$n.wav")
    pause_ms=${PAUSES_MS[$i]}
    if ! awk -v l="$len" -v p="$pause_ms" -v m="$SPEECH_MARGIN" 'BEGIN { exit !(l + m <= p / 1000) }'; then
        printf 'make-demo-workspace: %s.wav trvá %s s, pauza je jen %s ms\n' "$n" "$len" "$pause_ms" >&2
        too_long=1
    fi
done
rm -f "$work/speech.wav"
[[ $too_long -eq 0 ]] || die "některé nahrávky nápovědy jsou delší než jejich pauza; zkraťte text nebo zrychlete řeč"

# Demonstration sounds: r is a bright plucked C major chord; v1..v5 are
# clearly audible variations of it.
sx -n -r 44100 -e signed -b 16 -c 1 "$help/r.wav" synth 1.5 pl C3 pl E3 pl G3 pl C4 pl E4 pl G4 \
    delay 0 0.03 0.06 0.09 0.12 0.15 remix - fade q 0.005 1.5 0.3 norm -3
sx "$help/r.wav" "$help/v1.wav" lowpass 700 lowpass 700 norm -3
sx -n -r 44100 -e signed -b 16 -c 1 "$work/demo-noise.wav" synth 1.5 whitenoise vol 0.08
sx -m -v 1 "$help/r.wav" -v 1 "$work/demo-noise.wav" "$help/v2.wav" fade q 0.01 -0 0.3
rm -f "$work/demo-noise.wav"
sx -V1 "$help/r.wav" "$help/v3.wav" gain 15 gain -3
sx -D "$help/r.wav" "$help/v4tmp.wav" vol 0.001953125
sx "$help/v4tmp.wav" "$help/v4.wav" vol 512
rm -f "$help/v4tmp.wav"
sx "$help/r.wav" "$help/v5.wav" tremolo 7 80 norm -3

sx -D -n -r 44100 -e signed -b 16 -c 1 "$help/ticho.wav" trim 0 0.3

# --- move into place -----------------------------------------------------------

# Files land one by one (the backup folder's too); an existing dotazniky/
# keeps whatever it holds.
# vzorky1/data goes last: its presence marks the workspace as complete.
place() {
    local rel=$1
    mkdir -p "$target/$(dirname "$rel")"
    mv -f "$out/$rel" "$target/$rel"
}

mkdir -p "$target/dotazniky"
(cd "$out" && find . -type f ! -path ./vzorky1/data -print | LC_ALL=C sort) |
    while IFS= read -r rel; do
        place "${rel#./}"
    done
place vzorky1/data

printf 'make-demo-workspace: hotovo, ukázkový pracovní adresář je v %s\n' "$target"
