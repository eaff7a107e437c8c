/*
** The eight colours of the client folders in the drawers of the file
** cabinet, by the colour index kept with each folder (0-7). Index 0 is
** white and is offered to the user as "none". The automatic invoicing
** dialog shows the same colours on its swatches.
*/
#pragma once

#include "platform/wintypes.h"

constexpr int FOLDER_COLOURS = 8;
constexpr int FOLDERCOLOUR_NONE = 0;

/* The colour of index 0-7 (0 white, 1 magenta, 2 cyan, 3 blue, 4 yellow,
** 5 red, 6 green, 7 black); any other index is taken modulo 8, so that a
** damaged record still draws. */
inline COLORREF FolderColour(int index)
{
    static const COLORREF aColours[FOLDER_COLOURS] = {
        RGB(255, 255, 255), RGB(255, 0, 255), RGB(0, 255, 255), RGB(0, 0, 255),
        RGB(255, 255, 0),   RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 0),
    };
    return aColours[static_cast<unsigned>(index) % FOLDER_COLOURS];
}
