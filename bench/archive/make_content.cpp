/*
** archive_bench_content: writes database-like content for the archive
** benchmark - fixed-size records of names, addresses, numbers, dates and
** amounts, each padded with zero bytes, and index pages that are mostly
** empty - of the size asked for, the same for every run.
*/
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

// These four lists are plain arrays, so pick in main can take their length from sizeof; a name
// added to one needs no other change, but it shifts the content made from the same seed.
static const char* const first_names[] = {"John", "Mary", "Robert", "Patricia", "Michael", "Linda", "David",
                                          "Barbara", "Richard", "Susan", "Joseph", "Margaret", "Thomas", "Dorothy"};
static const char* const last_names[] = {"Smith", "Johnson", "Williams", "Brown", "Jones", "Garcia", "Miller",
                                         "Davis", "Rodriguez", "Martinez", "Hernandez", "Lopez", "Wilson"};
static const char* const streets[] = {"Main Street", "Oak Avenue", "Park Road", "Elm Street", "Cedar Lane",
                                      "Washington Blvd", "Lake Drive", "Hill Road"};
static const char* const cities[] = {"Springfield", "Riverside", "Franklin", "Greenville", "Bristol", "Clinton",
                                     "Fairview", "Salem"};

// Returns 2 for a wrong call, 1 when the file cannot be opened or written, and 0 when exactly
// BYTES bytes are in it.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: archive_bench_content FILE BYTES\n");
        return 2;
    }
    // Text that holds no number gives 0, so the loop below does not run and the file stays empty.
    size_t want = std::strtoull(argv[2], nullptr, 10);
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    // The fixed seed gives the same bytes on each run of a build. Adding, dropping or moving one
    // rng() call changes everything drawn after it.
    std::mt19937 rng(1991);
    // The array is taken by reference because a pointer would make sizeof give the wrong count.
    auto pick = [&](auto& a) { return a[rng() % (sizeof a / sizeof a[0])]; };
    std::vector<char> page(4096);
    size_t written = 0;
    unsigned id = 0;
    while (written < want) {
        std::memset(page.data(), 0, page.size());
        // About one page in eight becomes an index page.
        if (rng() % 8 == 0) {
            /* An index page: a few keys and addresses, the rest empty. */
            size_t off = 16;
            // An entry is 10 letters, padded or cut, and 8 digits: 18 characters and a terminator
            // in a step of 24. Twelve entries from offset 16 end at 304, so the other 3792 bytes
            // stay zero.
            for (int k = 0; k < 12; ++k, off += 24)
                std::snprintf(&page[off], 24, "%-10.10s%08u", pick(last_names), static_cast<unsigned>(rng() % 100000));
        } else {
            /* A data page: eight records of 512 bytes. */
            for (int r = 0; r < 8; ++r) {
                char* p = &page[static_cast<size_t>(r) * 512];
                ++id;
                // The number given to each snprintf is the width of its field: longer text is cut,
                // and the next field starts at offset plus width (0, 36, 72, 108, 129, 144, 160).
                std::snprintf(p, 36, "%s %s", pick(first_names), pick(last_names));
                std::snprintf(p + 36, 36, "%s & Associates", pick(last_names));
                std::snprintf(p + 72, 36, "%u %s", static_cast<unsigned>(rng() % 9999), pick(streets));
                std::snprintf(p + 108, 21, "%s", pick(cities));
                // The number is 14 characters long and fills its 15 bytes with the terminator.
                std::snprintf(p + 129, 15, "(555) %03u-%04u", static_cast<unsigned>(rng() % 1000),
                              static_cast<unsigned>(rng() % 10000));
                // Years run from 1990 to 2029; days stop at 28 so that the date exists in every
                // month.
                std::snprintf(p + 144, 16, "%04u%02u%02u", 1990 + static_cast<unsigned>(rng() % 40),
                              1 + static_cast<unsigned>(rng() % 12), 1 + static_cast<unsigned>(rng() % 28));
                unsigned amount = static_cast<unsigned>(rng() % 2000000);
                std::memcpy(p + 160, &amount, sizeof amount);
                std::memcpy(p + 164, &id, sizeof id);
                if (rng() % 3 == 0)
                    std::snprintf(p + 200, 80, "Consultation about the %s matter, see file %u.", pick(cities),
                                  static_cast<unsigned>(rng() % 1000));
            }
        }
        // The last page is cut to the size asked for: 5000 bytes are one page of 4096 and 904
        // bytes of the next.
        size_t n = std::min(page.size(), want - written);
        if (std::fwrite(page.data(), 1, n, f) != n) {
            std::perror(argv[1]);
            return 1;
        }
        written += n;
    }
    // Buffered bytes may reach the disk only at the close, so a full disk can show up here first.
    return std::fclose(f) == 0 ? 0 : 1;
}
