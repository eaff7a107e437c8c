/*
** Running the program's modal dialogs in tests: the window system on its
** offscreen Qt surface, message boxes recorded instead of shown, and a
** script of steps (keys typed, buttons pressed, checks made) that run one
** by one inside the dialog's own modal loop, each after the input of the
** one before has been handled.
*/
#pragma once

#include "platform/core/window_internal.h"
#include "platform/wintypes.h"

#include <functional>
#include <string>
#include <vector>

/* Starts the window system with the controls and the application's
** resources (once), points the Windows directory at $CX_TEST_TMP/windows,
** and records message boxes. Returns the scratch directory. */
std::string DialogTestStart();

struct RECORDEDBOX {
    std::string text;
    std::string caption;      /* "" for the default caption */
    UINT flags;
};
/* The message boxes shown since the last ClearBoxes. */
const std::vector<RECORDEDBOX>& Boxes();
void ClearBoxes();

/* The steps of the next modal dialog. Arm before running the dialog; each
** step gets the active window (the dialog). Steps left when the dialog ends
** are not run: StepsLeft() tells. */
using DialogStep = std::function<void(HWND hDlg)>;
void ArmScript(std::vector<DialogStep> steps);
size_t StepsLeft();

/* Input as the surface gives it, to the top-level window of hwnd; mods are
** the surface's modifier bits. */
using cx::platform::RAW_ALT;
using cx::platform::RAW_CONTROL;
using cx::platform::RAW_SHIFT;
void PressKey(HWND hwnd, WORD vk, WORD mods = 0);
void TypeText(HWND hwnd, const char* text);

/* The text of a dialog's control. */
std::string ItemText(HWND hDlg, int id);

/* Paints the window and saves its image (frame included) as a PNG in
** $CX_TEST_TMP/<name>; returns the path. */
std::string SaveWindowShot(HWND hwndTop, const char* name);
