#!/usr/bin/env bash
# A fresh Debian 12 root for proving what a new user's machine does (sourced by .ci/run).
#
# fresh_root_new DIR      unpacks a bare Debian 12 root (variant apt, plus git) into DIR, with
#                         /proc, /dev and a tmpfs /tmp mounted and the host's name resolution;
#                         the bare root is made once by mmdebstrap and kept as a tarball in
#                         FRESH_ROOT_CACHE (default /var/cache/testovani-ci), so later runs skip
#                         the download. Nothing installed inside a root ever reaches the cache.
# fresh_root_run DIR CMD  runs the bash command CMD in the root as root, with a clean
#                         environment (HOME=/root, LANG=C.UTF-8, the standard PATH).
# fresh_root_remove DIR   unmounts everything under DIR and deletes it; safe to call twice
#                         and on a half-made root.
#
# The packages come from the mirror in the host's own apt sources, so no host name is written
# here. Needs root (mount, chroot); mmdebstrap is installed on the host if missing.

FRESH_ROOT_SUITE=bookworm
FRESH_ROOT_CACHE=${FRESH_ROOT_CACHE:-/var/cache/testovani-ci}

# The host's apt sources, as files that mmdebstrap pastes into the new root.
fresh_root_sources() {
  local found=()
  [ -s /etc/apt/sources.list ] && grep -qE '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list &&
    found+=(/etc/apt/sources.list)
  local file
  for file in /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list; do
    [ -s "$file" ] && found+=("$file")
  done
  [ ${#found[@]} -gt 0 ] || { echo "fresh-root: the host has no apt sources" >&2; return 1; }
  printf '%s\n' "${found[@]}"
}

# True when FILE is a usable bare root: a regular file that tar can list and that holds bash
# and git. A cache left half-made, or made as a directory by an older version of this script,
# fails here.
fresh_root_tarball_ok() {
  local file=$1 listing
  [ -f "$file" ] && [ ! -L "$file" ] && [ -s "$file" ] || return 1
  listing=$(tar -tf "$file" 2>/dev/null) || return 1
  grep -qxE '(\./)?usr/bin/bash' <<<"$listing" && grep -qxE '(\./)?usr/bin/git' <<<"$listing"
}

# Prints the path of the cached bare root, making it first when it is missing or unusable.
fresh_root_tarball() {
  local sources
  mapfile -t sources < <(fresh_root_sources) || return 1
  # The cache key covers everything that decides the bare root's contents, this script included.
  local key
  key=$( { echo "$FRESH_ROOT_SUITE apt git ca-certificates"; cat "${sources[@]}" "${BASH_SOURCE[0]}"; } |
    sha256sum | cut -c1-16)
  local tarball="$FRESH_ROOT_CACHE/debian12-apt-git-$key.tar"
  if [ -e "$tarball" ] || [ -L "$tarball" ]; then
    fresh_root_tarball_ok "$tarball" && { echo "$tarball"; return 0; }
    echo "fresh-root: the cached root $tarball is unusable; removing it and making it again" >&2
    rm -rf --one-file-system "$tarball" || return 1
  fi
  command -v mmdebstrap >/dev/null ||
    { apt-get update -q >&2 && DEBIAN_FRONTEND=noninteractive apt-get install -y -q mmdebstrap >&2; } ||
    return 1
  mkdir -p "$FRESH_ROOT_CACHE"
  # mmdebstrap chooses its output from the target's name, so the format is also given outright.
  local partial="$FRESH_ROOT_CACHE/partial.$$.tar"
  echo "fresh-root: making a bare Debian 12 root (once; kept in $FRESH_ROOT_CACHE)" >&2
  if ! mmdebstrap --quiet --format=tar --variant=apt --include=git,ca-certificates \
    "$FRESH_ROOT_SUITE" "$partial" "${sources[@]}" >&2 || ! fresh_root_tarball_ok "$partial"; then
    echo "fresh-root: mmdebstrap did not make a usable root" >&2
    rm -rf --one-file-system "$partial"
    return 1
  fi
  mv "$partial" "$tarball"
  echo "$tarball"
}

fresh_root_new() {
  local dir=$1 tarball
  tarball=$(fresh_root_tarball) || return 1
  mkdir -p "$dir"
  tar -C "$dir" -xf "$tarball" || return 1
  mount -t proc proc "$dir/proc" || return 1
  mount --rbind /dev "$dir/dev" || return 1
  # Unmounting the root's /dev must never unmount the host's.
  mount --make-rslave "$dir/dev" || return 1
  mount -t tmpfs -o size=8g,mode=1777 tmpfs "$dir/tmp" || return 1
  cp -L /etc/resolv.conf "$dir/etc/resolv.conf"
}

fresh_root_run() {
  local dir=$1
  shift
  chroot "$dir" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c "$1"
}

# Makes the folder SOURCE (a git clone on the host) readable inside the root at /mnt/source.
fresh_root_share() {
  local dir=$1 source=$2
  mkdir -p "$dir/mnt/source"
  mount --bind "$source" "$dir/mnt/source" && mount -o remount,bind,ro "$dir/mnt/source"
}

fresh_root_remove() {
  local dir=$1
  [ -d "$dir" ] || return 0
  local mounts mount
  # Deepest first; lazy as a last resort, so a process still holding a file cannot keep a
  # mount alive.
  mapfile -t mounts < <(findmnt -rn -o TARGET | grep -F "$dir/" | sort -r)
  for mount in "${mounts[@]}"; do
    umount "$mount" 2>/dev/null || umount -l "$mount" 2>/dev/null || true
  done
  if findmnt -rn -o TARGET | grep -qF "$dir/"; then
    echo "fresh-root: $dir still has mounts; not deleting it" >&2
    return 1
  fi
  rm -rf --one-file-system "$dir"
}
