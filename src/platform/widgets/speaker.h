#pragma once
// The playback indicator: a loudspeaker with sound waves, 40 × 40 pixels.

#include <QPixmap>

QPixmap speakerPixmap();
