#include "project/sha256.h"

#include <gtest/gtest.h>

namespace {

using strovane::project::Sha256;
using strovane::project::sha256Hex;

TEST(Sha256Test, KnownVectors) {
    struct Case {
        std::string input;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmno"
         "pqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sha256Hex(c.input), c.digest) << c.input.size() << " bytes";
}

TEST(Sha256Test, PiecesOfAnySizeGiveTheDigestOfTheWhole) {
    std::string data;
    for (int i = 0; i < 300; ++i)
        data += static_cast<char>(i * 7);
    // Lengths around the padding's boundaries, fed in uneven pieces.
    for (const std::size_t length : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u, 300u}) {
        const std::string whole = data.substr(0, length);
        for (const std::size_t piece : {1u, 3u, 64u, 100u}) {
            Sha256 hash;
            for (std::size_t at = 0; at < whole.size(); at += piece)
                hash.add(std::string_view(whole).substr(at, piece));
            std::string hex;
            for (const std::uint8_t b : hash.finish()) {
                static constexpr char kDigits[] = "0123456789abcdef";
                hex += kDigits[b >> 4];
                hex += kDigits[b & 0xF];
            }
            EXPECT_EQ(hex, sha256Hex(whole)) << length << " in pieces of " << piece;
        }
    }
}

} // namespace
