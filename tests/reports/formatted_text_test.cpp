/*
** Word-wrapped report text recorded into a page picture: the lines drawn
** and their places agree with WrapText (every space after a break
** skipped), and the answer is the y below the last line.
*/
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/metafile.h"
#include "reports/formats.h"
#include "reports/formatted_text.h"

namespace {

struct Drawn {
    int x, y;
    std::string text;
};

// EnumMetaFile callback; lParam carries the vector to fill. The text is copied by its recorded
// length, so it needs no terminator and outlives the metafile. Returning 1 keeps the enumeration
// going.
int Collect(const METARECORD* r, int, LPARAM lParam)
{
    if (r->rdFunction == META_TEXTOUT)
        reinterpret_cast<std::vector<Drawn>*>(lParam)->push_back(
            Drawn{r->params[0], r->params[1], std::string(r->text, static_cast<size_t>(r->cbText))});
    return 1;
}

// The expected lines come from a separate WrapText call with the same column, so this test checks
// that drawing follows the wrapper; the wrapper's own results are tested with literals elsewhere.
TEST(DrawFormattedText, RecordsTheWrappedLinesOneLineHeightApart)
{
    struct Case {
        const char* text;
        int right;   /* column from 720, characters of 86 twips */
    };
    const Case cases[] = {
        {"", 720 + 10 * 86},
        {"short", 720 + 10 * 86},
        {"the quick brown fox jumps over the lazy dog", 720 + 10 * 86},
        {"words   with    many     spaces between them", 720 + 8 * 86},
        {"Supercalifragilisticexpialidocious is long", 720 + 10 * 86},
        {"abc", 720 + 50},   /* narrower than a character: one a line */
    };
    for (const Case& c : cases) {
        HDC hdc = CreateMetaFile(nullptr);
        ASSERT_NE(hdc, 0);
        int y = DrawFormattedText(hdc, c.text, 720, c.right, 1000, 86, 200);
        // Closing ends the recording and yields the handle that can be enumerated. It can be
        // deleted before the comparisons because Collect made copies.
        HMETAFILE hmf = CloseMetaFile(hdc);
        std::vector<Drawn> drawn;
        EnumMetaFile(hmf, Collect, reinterpret_cast<LPARAM>(&drawn));
        DeleteMetaFile(hmf);

        // 860 / 86 gives ten characters; for the 50 twip column the quotient is 0 and is raised to
        // 1.
        int perLine = WrapLineWidth(720, c.right, 86);
        // Each case text is shorter than 64 characters, so the array suffices even at one
        // character a line.
        TEXTLINE lines[64];
        int n = WrapText(c.text, perLine, WRAP_SKIP_ALL_SPACES, lines, 64);
        // Stops the test on a mismatch, since the loop indexes drawn up to n.
        ASSERT_EQ(static_cast<int>(drawn.size()), n) << c.text;
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(drawn[i].x, 720);
            EXPECT_EQ(drawn[i].y, 1000 + 200 * i);
            EXPECT_EQ(drawn[i].text, std::string(c.text + lines[i].iStart, static_cast<size_t>(lines[i].nLength)));
            EXPECT_LE(static_cast<int>(drawn[i].text.size()), perLine);
            // Holds because no case text begins with a space and drawing skips all spaces after a
            // break.
            EXPECT_NE(drawn[i].text.front(), ' ') << c.text;
        }
        EXPECT_EQ(y, 1000 + 200 * n) << c.text;
    }
}

TEST(DrawFormattedText, ALongWordIsCutIntoPiecesOfALine)
{
    HDC hdc = CreateMetaFile(nullptr);
    // The column of 1000 holds ten characters of 100, so 25 letters make three lines; from y = 0
    // at 50 each they end at 150.
    int y = DrawFormattedText(hdc, "abcdefghijklmnopqrstuvwxy", 0, 10 * 100, 0, 100, 50);
    HMETAFILE hmf = CloseMetaFile(hdc);
    std::vector<Drawn> drawn;
    EnumMetaFile(hmf, Collect, reinterpret_cast<LPARAM>(&drawn));
    DeleteMetaFile(hmf);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].text, "abcdefghij");
    EXPECT_EQ(drawn[1].text, "klmnopqrst");
    EXPECT_EQ(drawn[2].text, "uvwxy");
    EXPECT_EQ(y, 150);
}

} // namespace
