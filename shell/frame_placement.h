/*
** Where the frame opens: where the user left it (its rectangle and whether
** it was maximised, kept in the settings file under [Window]), or, on a
** first start or when that place lies on no screen now, a size that
** follows the screen, centred on it.
*/
#pragma once

#include "platform/wintypes.h"

/* The frame's first rectangle on a screen whose work area is *prcWork,
** given the smallest one (prcMin: left, top, width, height as
** FrameInitialRect gives it): three quarters of the work area each way,
** never less than the smallest nor more than the work area, centred on it.
** The result has the same form. */
void FrameScreenRect(const RECT* prcWork, const RECT* prcMin, RECT* prc);

/* The frame's first rectangle (left, top, width, height): the place kept
** in the settings when it still lies on a screen (shrunk to fit it),
** else FrameScreenRect on the primary screen. prcMin as above. */
void FrameFirstRect(const RECT* prcMin, RECT* prc);

/* The show command for the frame's first show: maximised when it was left
** maximised and nCmdShow is a plain show, else nCmdShow. */
int FrameShowCommand(int nCmdShow);

/* Keeps the frame's place (its normal rectangle and whether it is
** maximised) in the settings; a minimised frame keeps its normal place. */
void FrameSavePlacement(HWND hwnd);
