/*
 * Checks picture decoding at two levels: the plain function that reads a file at a wanted size,
 * and the loader that works through a list of candidates and reports by signal. The tests write
 * small solid-colour pictures and a text file posing as a JPEG into a temporary folder. For the
 * loader, a spy is attached first, then requests or prefetches are made, then Wait() is called,
 * and after that the spy and the stored results are read.
 */
#include "formkit/picture_loader_qt.h"

#include <QImage>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "common/qtext_qt.h"
#include "testutil.h"

namespace vorn {
namespace {

using test::TempDir;

// A failed save is reported but does not stop the test; the path is returned either way.
std::string Save(const TempDir& dir, const std::string& name, QSize size, Qt::GlobalColor colour,
                 const char* format) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  const std::string path = dir / name;
  EXPECT_TRUE(image.save(Q(path), format));
  return path;
}

TEST(PictureLoader, DecodesStraightToTheShownSize) {
  TempDir dir;
  // The box has other proportions than the 1920x1080 source: keeping them at width 329 would give
  // a height of about 185. Expecting exactly 329x216 therefore means the picture is stretched to
  // fill the box.
  const QSize box(329, 216);
  struct Case {
    const char* name;
    const char* format;
  } cases[] = {{"big.jpg", "JPG"}, {"big.png", "PNG"}, {"big.bmp", "BMP"}};
  for (const auto& c : cases) {
    const std::string path = Save(dir, c.name, {1920, 1080}, Qt::blue, c.format);
    const QImage image = DecodeScaled(Q(path), box);
    EXPECT_EQ(image.size(), box) << c.name;
    // With an empty size the picture keeps its own dimensions.
    EXPECT_EQ(DecodeScaled(Q(path), {}).size(), QSize(1920, 1080)) << c.name;
  }
  test::WriteBytes(dir / "broken.jpg", "not a picture");
  EXPECT_TRUE(DecodeScaled(Q(dir / "broken.jpg"), box).isNull());
  EXPECT_TRUE(DecodeScaled(Q(dir / "missing.jpg"), box).isNull());
}

TEST(PictureLoader, GivesTheFirstChoiceThatReadsAndOnlyTheNewestRequest) {
  TempDir dir;
  const std::string red = Save(dir, "red.jpg", {64, 48}, Qt::red, "JPG");
  const std::string green = Save(dir, "green.jpg", {64, 48}, Qt::green, "JPG");
  test::WriteBytes(dir / "broken.jpg", "not a picture");
  const QSize size(32, 24);
  PictureLoader loader;
  // Each recorded emission holds the chosen path as argument 0 and the decoded image as argument
  // 1.
  QSignalSpy ready(&loader, &PictureLoader::Ready);

  // A broken first choice and a missing one give way to the next that reads.
  ASSERT_TRUE(loader.Request({Q(dir / "broken.jpg"), Q(dir / "missing.jpg"), Q(red)}, size));
  // The spy is read straight after this with no event loop run by the test, so Wait() has to
  // deliver the signal as well as finish the decoding.
  loader.Wait();
  ASSERT_EQ(ready.size(), 1);
  EXPECT_EQ(ready[0][0].toString(), Q(red));
  EXPECT_EQ(ready[0][1].value<QImage>().size(), size);

  // Only the newest of requests made in a row is answered.
  ready.clear();
  ASSERT_TRUE(loader.Request({Q(red)}, size));
  ASSERT_TRUE(loader.Request({Q(green)}, size));
  loader.Wait();
  ASSERT_EQ(ready.size(), 1);
  EXPECT_EQ(ready[0][0].toString(), Q(green));

  // Nothing there: no request, and the pending one is dropped too.
  ready.clear();
  ASSERT_TRUE(loader.Request({Q(red)}, size));
  // False means that no candidate exists. A file that exists but cannot be decoded is still
  // accepted, as broken.jpg is below, and its failure shows up later in the signal.
  EXPECT_FALSE(loader.Request({Q(dir / "missing.jpg")}, size));
  loader.Wait();
  EXPECT_EQ(ready.size(), 0);

  // Nothing that reads: answered with no picture.
  ASSERT_TRUE(loader.Request({Q(dir / "broken.jpg")}, size));
  loader.Wait();
  ASSERT_EQ(ready.size(), 1);
  EXPECT_TRUE(ready[0][0].toString().isEmpty());
  EXPECT_TRUE(ready[0][1].value<QImage>().isNull());
}

TEST(PictureLoader, PrefetchedPicturesAreReadyWithoutARequest) {
  TempDir dir;
  const std::string red = Save(dir, "red.jpg", {64, 48}, Qt::red, "JPG");
  test::WriteBytes(dir / "broken.jpg", "not a picture");
  const QSize size(32, 24);
  PictureLoader loader;
  QSignalSpy ready(&loader, &PictureLoader::Ready);
  EXPECT_FALSE(loader.Decoded(Q(red), size));
  loader.Prefetch(Q(red), size);
  loader.Prefetch(Q(dir / "broken.jpg"), size);
  loader.Wait();
  EXPECT_EQ(ready.size(), 0);  // a prefetch is not a request
  ASSERT_TRUE(loader.Decoded(Q(red), size));
  EXPECT_EQ(loader.Decoded(Q(red), size)->size(), size);
  // Two kinds of "no picture" are kept apart: an unset result means not decoded yet, while a set
  // result holding a null image means it was tried and failed.
  ASSERT_TRUE(loader.Decoded(Q(dir / "broken.jpg"), size));  // known not to read
  EXPECT_TRUE(loader.Decoded(Q(dir / "broken.jpg"), size)->isNull());
  // A result belongs to a path and a size together, so the 32x24 copy does not answer for 64x48.
  EXPECT_FALSE(loader.Decoded(Q(red), {64, 48}));  // decoded at another size
}

}  // namespace
}  // namespace vorn
