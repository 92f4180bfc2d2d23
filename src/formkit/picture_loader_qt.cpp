#include "formkit/picture_loader_qt.h"

#include <QImageReader>
#include <algorithm>

#include "common/files.h"
#include "common/qtext_qt.h"

namespace vorn {
namespace {

// A request's picture, the slide after it and one to spare.
constexpr int kCachedPictures = 3;
// Requests carry no ticket of their own; prefetches share this one.
constexpr quint64 kPrefetch = 0;

}  // namespace

QImage DecodeScaled(const QString& path, const QSize& size) {
  QImageReader reader(path);
  if (size.isValid() && !size.isEmpty()) reader.setScaledSize(size);  // handlers without it scale after reading
  return reader.read();
}

PictureLoader::PictureLoader(QObject* parent)
    : QObject(parent), decoder_(std::make_shared<Decoder>(&DecodeScaled)) {
  pool_.setMaxThreadCount(1);
  pool_.setExpiryTimeout(-1);  // the worker stays: no thread start per picture
}

PictureLoader::~PictureLoader() {
  heldJobs_.clear();
  pool_.clear();
  pool_.waitForDone();
}

void PictureLoader::SetDecoder(Decoder decoder) { decoder_ = std::make_shared<Decoder>(std::move(decoder)); }

bool PictureLoader::Request(const QStringList& paths, const QSize& size) {
  // Queued decodes, prefetches included, are no longer wanted.
  pool_.clear();
  heldJobs_.clear();
  QStringList present;
  for (const QString& p : paths)
    if (FileExists(S(p))) present << p;
  if (present.isEmpty()) {
    latest_ = 0;
    return false;
  }
  latest_ = ++issued_;
  Start(present, size, latest_);
  return true;
}

void PictureLoader::Cancel() {
  pool_.clear();
  heldJobs_.clear();
  latest_ = 0;
}

void PictureLoader::Hold(bool held) {
  held_ = held;
  if (held_) return;
  for (auto& job : heldJobs_) pool_.start(std::move(job));
  heldJobs_.clear();
}

void PictureLoader::Prefetch(const QString& path, const QSize& size) {
  if (Decoded(path, size)) return;
  Start({path}, size, kPrefetch);
}

std::optional<QImage> PictureLoader::Decoded(const QString& path, const QSize& size) const {
  auto it = cache_.constFind(path);
  if (it == cache_.constEnd() || it->size != size) return std::nullopt;
  return it->image;
}

void PictureLoader::Wait() {
  Hold(false);
  pool_.waitForDone();
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void PictureLoader::Start(QStringList paths, QSize size, quint64 ticket) {
  auto job = [this, decoder = decoder_, paths = std::move(paths), size, ticket] {
    Done done{{}, size, {}};
    for (const QString& p : paths) {
      QImage image = (*decoder)(p, size);
      if (!image.isNull()) {
        done = {p, size, std::move(image)};
        break;
      }
    }
    // Back on the UI thread; the destructor waits for this worker, and a
    // call still queued then dies with the object.
    QMetaObject::invokeMethod(
        this, [this, paths, done, ticket] { Finish(paths, done, ticket); }, Qt::QueuedConnection);
  };
  if (held_) heldJobs_.push_back(std::move(job));
  else pool_.start(std::move(job));
}

void PictureLoader::Finish(const QStringList& tried, const Done& done, quint64 ticket) {
  // Only the picture that loaded, or the single one that did not, is known to
  // the cache: a failed first choice says nothing of the later ones.
  if (!done.path.isEmpty()) Remember(done.path, done.size, done.image);
  else if (tried.size() == 1) Remember(tried.front(), done.size, {});
  if (ticket == kPrefetch || ticket != latest_) return;
  latest_ = 0;
  emit Ready(done.path, done.image);
}

void PictureLoader::Remember(const QString& path, const QSize& size, const QImage& image) {
  cache_.insert(path, {size, image, ++clock_});
  while (cache_.size() > kCachedPictures) {
    auto oldest = std::min_element(cache_.begin(), cache_.end(),
                                   [](const Cached& a, const Cached& b) { return a.age < b.age; });
    cache_.erase(oldest);
  }
}

}  // namespace vorn

namespace vorn {

void AllowPicturesUpTo(int megabytes) {
  const int limit = QImageReader::allocationLimit();  // 0: none
  if (limit != 0 && limit < megabytes) QImageReader::setAllocationLimit(megabytes);
}

}  // namespace vorn
