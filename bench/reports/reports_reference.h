/*
** The raw reference of the invoice benchmark: text lines written to a PDF
** with Qt's own PDF writer and painter, nothing of ours in between.
*/
#pragma once

#include <string>
#include <vector>

/* One text line at its place on the page, twips from the printable area's
** top-left corner; right-aligned texts end at x. */
struct ReferenceText {
    int x, y;
    bool bRight;
    int nCharWidth;          /* twips of the monospaced font */
    std::string text;
};

/* Writes the pages to a PDF file at 300 pixels per inch on US Letter with
** a quarter-inch offset; false when the file cannot be written. */
bool WriteReferencePdf(const std::string& path, const std::vector<std::vector<ReferenceText>>& pages);
