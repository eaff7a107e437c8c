/*
** The help viewer's Qt window (platform/help.h), for tests and screenshots
** that look inside it.
*/
#pragma once

class QWidget;

/* The viewer's window, nullptr while it is closed. */
QWidget* HelpViewerWidget();
