/*
** Shared fixtures of the drawing tests: the offscreen Qt application, small
** window-like surfaces, and pictures written as rows of characters so that
** a failing case shows the pixels it drew.
*/
#pragma once

#include "platform/gdi.h"
#include "platform/win/gdi_surface.h"

#include <QImage>

#include <string>
#include <vector>

/* A w x h RGB32 image filled white with a surface DC on the whole of it. */
struct Surface {
    QImage image;
    HDC hdc = 0;
    Surface(int w, int h, QRgb fill = 0xFFFFFFFF);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    QRgb at(int x, int y) const { return image.pixel(x, y) & 0xFFFFFF; }
};

/* The image as rows, one character per pixel: '.' for bg, '#' for fg and
** '?' for any other colour. */
std::vector<std::string> art(const QImage& img, QRgb fg = 0x000000, QRgb bg = 0xFFFFFF);
/* The same for a rectangle of the image. */
std::vector<std::string> art(const QImage& img, int x, int y, int w, int h, QRgb fg = 0x000000, QRgb bg = 0xFFFFFF);
/* Rows joined with newlines, for readable failure messages. */
std::string joined(const std::vector<std::string>& rows);
/* The bounding box of pixels different from bg (empty QRect for none). */
QRect inkBox(const QImage& img, QRgb bg = 0xFFFFFF);
