/*
** What the printing tests share: a scratch Windows directory, recorded test
** pages, and the comparison of a printed PDF with the pictures it was made
** from (both rendered at the printer's resolution and compared by their
** ink).
*/
#pragma once

#include "platform/core/wintypes.h"

#include <QImage>

#include <string>
#include <vector>

/* Starts the Qt application once, points the Windows directory and drive C:
** at the test's scratch directory (emptied) and installs the printers.
** Returns the scratch directory. */
std::string PrintTestSetUp();

/* Records a page picture whose content (a framed heading with the page
** number, a rule and lines of text) differs for every n. */
HMETAFILE RecordTestPage(int n);

/* Twips with y downwards, as pages are played to a printer. */
void SetTwips(HDC hdc);

/* The picture played on an image of w x h pixels at dpi, as on a printer
** page's printable area. */
QImage RenderPicture(HMETAFILE hmf, int dpi, int w, int h);

/* The pages of a PDF file rendered at dpi (empty when it cannot be read). */
std::vector<QImage> RenderPdf(const std::string& path, int dpi);

/* How well a printed page (the whole paper) matches the expected printable
** area placed at (dx, dy): the share of ink pixels of either image that
** have no ink within one pixel in the other. 0 is a perfect match. */
double InkMismatch(const QImage& paper, const QImage& expected, int dx, int dy);

/* Number of ink pixels of an image. */
int InkCount(const QImage& img);

/* The files of a directory whose names start with a dot (temporary files). */
std::vector<std::string> HiddenFiles(const std::string& dir);
