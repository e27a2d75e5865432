// The game's clip files read through FFmpeg: every committed clip's header agrees with its
// pictures, pictures come in any order, and a damaged or missing file is refused with a line
// naming it, or decodes as far as it goes, never crashing.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/internal/video.h"
#include "support/fixture.h"

namespace {

using namespace engine;

std::string clipPath(const std::string& name) {
    return std::string(SP_VIDEO_DIR) + "/" + name + ".mp4";
}

std::vector<uint8_t> copyOf(const uint8_t* p, const VideoInfo& v) {
    return std::vector<uint8_t>(p, p + size_t(v.width) * size_t(v.height) * 4);
}

struct Clip {
    const char* name;
    int width, height;
    double minSeconds, maxSeconds;  ///< what the clip is for: a loop, a trailer, the first minute
};

// The sizes and lengths tools/make_videos.sh makes them with.
const Clip kClips[] = {
    {"club", 320, 180, 6, 15},      {"cinema", 320, 180, 6, 15},    {"trailer", 480, 270, 20, 45},
    {"makingof", 480, 270, 20, 45}, {"tutorial", 480, 270, 50, 70},
};

class CommittedClip : public ::testing::TestWithParam<Clip> {};

TEST_P(CommittedClip, HeaderAgreesWithItsPictures) {
    const Clip& c = GetParam();
    auto codec = makeFfmpegVideoCodec();
    std::string error;
    auto info = codec->probe(clipPath(c.name), error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->width, c.width);
    EXPECT_EQ(info->height, c.height);
    EXPECT_DOUBLE_EQ(info->fps, 10);
    EXPECT_DOUBLE_EQ(info->length(), double(info->frames) / 10);
    EXPECT_GE(info->length(), c.minSeconds);
    EXPECT_LE(info->length(), c.maxSeconds);

    // Every picture the header counts decodes, in order; the pictures move.
    auto d = codec->open(clipPath(c.name), error);
    ASSERT_TRUE(d) << error;
    std::vector<uint8_t> first;
    int64_t changed = 0;
    for (int64_t i = 0; i < info->frames; ++i) {
        const uint8_t* p = d->frame(i);
        ASSERT_TRUE(p) << c.name << " picture " << i << " of " << info->frames;
        if (i == 0)
            first = copyOf(p, *info);
        else if (std::memcmp(p, first.data(), first.size()) != 0)
            ++changed;
    }
    EXPECT_GT(changed, info->frames / 2) << c.name << ": the pictures hardly change";
}

INSTANTIATE_TEST_SUITE_P(Videos, CommittedClip, ::testing::ValuesIn(kClips),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(ClipFile, APictureAskedForAgainAfterLaterOnesIsTheSame) {
    auto codec = makeFfmpegVideoCodec();
    std::string error;
    auto d = codec->open(clipPath("club"), error);
    ASSERT_TRUE(d) << error;
    const VideoInfo info = d->info();
    auto at5 = copyOf(d->frame(5), info);
    auto at40 = copyOf(d->frame(40), info);
    EXPECT_NE(at5, at40);
    EXPECT_EQ(copyOf(d->frame(5), info), at5);    // back: the file rewinds
    EXPECT_EQ(copyOf(d->frame(40), info), at40);  // and on again
    // Past the end is the last picture.
    EXPECT_EQ(copyOf(d->frame(info.frames + 100), info), copyOf(d->frame(info.frames - 1), info));
}

/// A file that is not a whole clip: what is in it, and what reading it must give.
struct BadFile {
    const char* name;
    size_t keep;       ///< bytes of the club clip kept (0: none)
    const char* junk;  ///< written after them
    bool headerReads;  ///< the header survives: the clip opens and decodes as far as it goes
};

const BadFile kBadFiles[] = {
    {"empty", 0, "", false},
    {"text", 0, "this is not a video, only words in a file named like one", false},
    {"header_only", 1200, "", false},
    {"cut_in_the_middle", 0, "", true},  // keep: half of the file, below
};

class DamagedClip : public ::testing::TestWithParam<BadFile> {};

TEST_P(DamagedClip, IsRefusedByNameOrDecodesAsFarAsItGoes) {
    const BadFile& b = GetParam();
    test::TempDir dir;
    std::ifstream in(clipPath("club"), std::ios::binary);
    std::vector<char> whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t keep = b.headerReads ? whole.size() / 2 : b.keep;
    auto path = (dir.path() / (std::string(b.name) + ".mp4")).string();
    {
        std::ofstream out(path, std::ios::binary);
        out.write(whole.data(), std::streamsize(keep));
        out << b.junk;
    }
    auto codec = makeFfmpegVideoCodec();
    std::string error;
    auto info = codec->probe(path, error);
    auto d = codec->open(path, error);
    if (!b.headerReads) {
        EXPECT_FALSE(info);
        EXPECT_FALSE(d);
        EXPECT_NE(error.find(path), std::string::npos) << error;
        return;
    }
    ASSERT_TRUE(info) << error;
    ASSERT_TRUE(d) << error;
    EXPECT_TRUE(d->frame(0));
    int64_t decoded = 0;
    for (int64_t i = 0; i < info->frames; ++i)
        if (d->frame(i)) ++decoded;
    EXPECT_LT(decoded, info->frames);  // the second half is gone
    EXPECT_GT(decoded, 0);
    EXPECT_TRUE(d->frame(0));  // and the start still reads after a rewind
}

INSTANTIATE_TEST_SUITE_P(Videos, DamagedClip, ::testing::ValuesIn(kBadFiles),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(ClipFile, AMissingFileIsRefusedByName) {
    auto codec = makeFfmpegVideoCodec();
    std::string error;
    std::string path = clipPath("no-such-clip");
    EXPECT_FALSE(codec->probe(path, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    EXPECT_FALSE(codec->open(path, error));
}

}  // namespace
