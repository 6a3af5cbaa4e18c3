#pragma once
// The "-vf" item that fits the picture into a fixed frame of W x H (the box as shown), as the
// encoder's command line carries it; a literal, narrow or joined to wide ones.
#define FRAME_FIT(W, H)                                                                                     \
    " -vf \"scale=" #W ":" #H ":force_original_aspect_ratio=decrease:force_divisible_by=2,pad=" #W ":" #H \
    ":-1:-1,setsar=1\""
