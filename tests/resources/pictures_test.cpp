/*
** Bitmaps, icons and dialog templates as the window system receives them.
*/
#include <gtest/gtest.h>

#include <string>

#include "platform/resource.h"
#include "platform/styles.h"
#include "resources/app.h"
#include "tests/resources/app_module.h"
#include "setup/resources.h"

namespace {

// Adds nothing to AppResources. The finders take no module argument, so what they return depends
// on the module registered at the time; the installer test switches to another one in its own
// body.
class Pictures : public AppResources {};

// Pixels counted by their alpha byte; the three counts add up to cx * cy.
struct Coverage {
    int transparent = 0, opaque = 0, other = 0;
};

// Checks that the ARGB pixels are the palette colours of the indices and
// counts what the picture holds.
Coverage inspect(const ResImage& img)
{
    Coverage c;
    for (int i = 0; i < img.cx * img.cy; i++) {
        // The index is the subscript into the palette on the next line, so it must stay below
        // nPalette.
        EXPECT_LT(img.index[i], img.nPalette);
        EXPECT_EQ(img.argb[i], img.palette[img.index[i]]);
        // Alpha is the top byte: 0xFF202830 >> 24 gives 255. DWORD is unsigned, so no sign bits
        // come down with the shift.
        DWORD a = img.argb[i] >> 24;
        if (a == 0)
            c.transparent++;
        else if (a == 255)
            c.opaque++;
        else
            c.other++;
    }
    return c;
}

TEST_F(Pictures, ListBitmapsAreMonochromeSixteenPixelsSquare)
{
    for (const char* name : {"B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8"}) {
        const ResBitmap* b = ResourceFindBitmap(name);
        // ASSERT, because the lines below dereference the result.
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->image.cx, 16);
        EXPECT_EQ(b->image.cy, 16);
        int ink = 0;
        // 256 is 16 x 16, the size checked just above.
        for (int i = 0; i < 256; i++) {
            DWORD p = b->image.argb[i];
            // The addition binds before the comparison, so the dark colour is 0xFF202830; the only
            // other one allowed is opaque white.
            EXPECT_TRUE(p == 0xFF000000u + 0x202830u || p == 0xFFFFFFFFu) << name << " pixel " << i;
            // The comparison adds 1 for each pixel that is not white.
            ink += p != 0xFFFFFFFFu;
        }
        EXPECT_GT(ink, 20) << name;     // a picture, not an empty square
        EXPECT_LT(ink, 200) << name;
        // The counts are dropped here; the call is made for its palette checks.
        inspect(b->image);
    }
    EXPECT_EQ(ResourceFindBitmap("B9"), nullptr);
    EXPECT_EQ(ResourceFindBitmap("LOGO"), nullptr);      // the installer's, not the application's
}

TEST_F(Pictures, IconsHaveBothSizesOnATransparentGround)
{
    for (const char* name : {"I1", "I2", "I3", "I4", "I5", "I6", "I7", "I8", "I9", "IA", "IB", "II", "TM"}) {
        const ResIcon* icon = ResourceFindIcon(name);
        ASSERT_NE(icon, nullptr) << name;
        ASSERT_EQ(icon->large.cx, 32);
        ASSERT_EQ(icon->large.cy, 32);
        ASSERT_EQ(icon->small.cx, 16);
        ASSERT_EQ(icon->small.cy, 16);
        for (const ResImage* img : {&icon->large, &icon->small}) {
            Coverage c = inspect(*img);
            EXPECT_GT(c.transparent, 0) << name;
            // At least a tenth must be drawn: 32 * 32 / 10 is 102, so 103 pixels or more, and 16 *
            // 16 / 10 is 25, so 26 or more.
            EXPECT_GT(c.opaque, img->cx * img->cy / 10) << name;
        }
    }
    // The addresses are compared: names match without regard to case and lead to the same entry.
    // The next line shows that different names do not.
    EXPECT_EQ(ResourceFindIcon("i5"), ResourceFindIcon("I5"));
    EXPECT_NE(ResourceFindIcon("I5"), ResourceFindIcon("I9"));
}

TEST_F(Pictures, TheInstallerHasItsLogoAndProgramIcon)
{
    // From here the lookups see only the installer's module, so I2, which the icon test finds, is
    // now null.
    CxRegisterSetupResources();
    const ResBitmap* logo = ResourceFindBitmap("LOGO");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->image.cx, 94);
    EXPECT_EQ(logo->image.cy, 38);
    inspect(logo->image);
    ASSERT_NE(ResourceFindIcon("I1"), nullptr);
    EXPECT_EQ(ResourceFindIcon("I2"), nullptr);
    EXPECT_EQ(ResourceFindMenu("M1"), nullptr);
}

TEST_F(Pictures, DialogTemplateCarriesStylesTextsIdsAndLimits)
{
    const ResDialog* d = ResourceFindDialog("sample");
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->caption, "Sample");
    EXPECT_STREQ(d->fontFace, "Helv");
    EXPECT_EQ(d->fontSize, 8);
    EXPECT_EQ(d->style, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT);
    EXPECT_EQ(d->x, 20);
    EXPECT_EQ(d->cx, 180);
    EXPECT_EQ(d->cy, 84);
    // The loop below reads eight controls, so a shorter template has to stop the test here.
    ASSERT_EQ(d->nControls, 8);

    // One row for each control, in template order. An id of 0xFFFF is -1 in a WORD and marks the
    // static controls here.
    struct Expected {
        const char* className;
        const char* text;
        WORD id;
        SHORT x, y, cx, cy;
        DWORD style;
        WORD limit;
        DWORD help;
    };
    // Every control has these two bits, even where the row adds little else.
    const DWORD child = WS_CHILD | WS_VISIBLE;
    const Expected expected[] = {
        {"Static", "&Name:", 0xFFFF, 6, 8, 40, 8, child | WS_GROUP | SS_LEFT, 0, 0},
        {"Edit", "", 101, 50, 6, 120, 12, child | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_UPPERCASE, 35, 0},
        {"Button", "&Taxable", 102, 50, 22, 60, 10, child | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 602},
        {"Listbox", "", 103, 6, 36, 80, 40, child | WS_BORDER | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_EXTENDEDSEL, 0, 0},
        {"CN", "", 104, 92, 36, 12, 12, child | WS_TABSTOP, 0, 0},
        {"Static", "I1", 0xFFFF, 110, 36, 16, 16, child | SS_ICON, 0, 0},
        {"Button", "OK", 1, 124, 56, 50, 14, child | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0},
        {"Button", "Cancel", 2, 124, 70, 50, 14, child | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 0, 0},
    };
    // The row number is added to each message, since the values alone would not tell which control
    // differs.
    for (int i = 0; i < 8; i++) {
        const ResControl& c = d->controls[i];
        const Expected& e = expected[i];
        EXPECT_STREQ(c.className, e.className) << i;
        EXPECT_STREQ(c.text, e.text) << i;
        EXPECT_EQ(c.id, e.id) << i;
        EXPECT_EQ(c.x, e.x) << i;
        EXPECT_EQ(c.y, e.y) << i;
        EXPECT_EQ(c.cx, e.cx) << i;
        EXPECT_EQ(c.cy, e.cy) << i;
        EXPECT_EQ(c.style, e.style) << i;
        EXPECT_EQ(c.limit, e.limit) << i;
        EXPECT_EQ(c.helpId, e.help) << i;
    }
    // An unknown name and a null name both give null.
    EXPECT_EQ(ResourceFindDialog("D99"), nullptr);
    EXPECT_EQ(ResourceFindDialog(nullptr), nullptr);
}

}  // namespace
