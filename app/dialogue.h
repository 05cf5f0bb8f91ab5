// The sine-bar dialogue: title, the larger diameter and the angle asked on the console,
// and the smaller diameter printed to four decimals.
#pragma once

void sinebar_dialogue();
