/*
** Running the program's modal dialogs in tests: the window system on its
** offscreen Qt surface, message boxes recorded instead of shown, and a
** script of steps (keys typed, buttons pressed, checks made) that run one
** by one inside the dialog's own modal loop, each after the input of the
** one before has been handled.
*/
#pragma once

#include "platform/wintypes.h"
#include "tests/support/input.h"
#include "tests/support/message_boxes.h"
#include "tests/support/screen.h"

#include <functional>
#include <string>
#include <vector>

/* Starts the window system with the controls and the application's
** resources (once), points the Windows directory at the scratch
** directory's "windows", and records message boxes, answered with their
** default buttons. Returns the scratch directory. */
std::string DialogTestStart();

/* The message boxes shown since the last ClearBoxes. */
const std::vector<ShownBox>& Boxes();
void ClearBoxes();

/* The steps of the next modal dialog. Arm before running the dialog; each
** step gets the active window (the dialog). Steps left when the dialog ends
** are not run: StepsLeft() tells. It needs no DialogTestStart of its own,
** so tests with a start of their own (the shell's) script dialogs too. */
using DialogStep = std::function<void(HWND hDlg)>;
void ArmScript(std::vector<DialogStep> steps);
size_t StepsLeft();

/* The text of a dialog's control. */
std::string ItemText(HWND hDlg, int id);
