#pragma once
// Pictures decoded at the size they are shown, off the UI thread. A window
// asks for a picture, keeps working, and gets it back as an event; the newest
// request wins and older results are dropped. Pictures it will want next (a
// slideshow's next slide) can be decoded ahead and taken without waiting.
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QStringList>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vorn {

// `path` decoded straight to `size` (device pixels, aspect ignored: the
// picture is stretched to its box); JPEG decodes at a reduced scale first.
// An invalid size keeps the picture's own. Null when it cannot be read.
QImage DecodeScaled(const QString& path, const QSize& size);

class PictureLoader : public QObject {
  Q_OBJECT
 public:
  using Decoder = std::function<QImage(const QString& path, const QSize& size)>;

  explicit PictureLoader(QObject* parent = nullptr);
  ~PictureLoader() override;

  // Replaces DecodeScaled (it runs on the worker thread).
  void SetDecoder(Decoder decoder);

  // Decodes the first of `paths` that exists and reads, at `size`, and
  // emits Ready with it, or with an empty path and a null image when none
  // reads. False, with nothing emitted, when none of the files exists.
  // A request replaces any earlier one still pending.
  bool Request(const QStringList& paths, const QSize& size);
  // Drops the pending request: its result is never emitted.
  void Cancel();
  // Decodes `path` ahead, for Decoded.
  void Prefetch(const QString& path, const QSize& size);
  // A picture decoded earlier (a request's result or a prefetch): the image,
  // null when it could not be read; nullopt when it is not ready.
  std::optional<QImage> Decoded(const QString& path, const QSize& size) const;
  // While held, decodes queue up without starting: a window about to show
  // keeps both processors for itself. Releasing starts them in order.
  void Hold(bool held);
  // Blocks until every decode asked for so far has finished and the pending
  // result has been emitted (releasing a hold first).
  void Wait();

 signals:
  void Ready(const QString& path, const QImage& image);

 private:
  struct Done {
    QString path;
    QSize size;
    QImage image;
  };
  void Start(QStringList paths, QSize size, quint64 ticket);
  void Finish(const QStringList& tried, const Done& done, quint64 ticket);
  void Remember(const QString& path, const QSize& size, const QImage& image);

  std::shared_ptr<Decoder> decoder_;
  quint64 latest_ = 0;  // the request whose result is still wanted; 0: none
  quint64 issued_ = 0;
  quint64 clock_ = 0;  // ages the cache's entries
  struct Cached {
    QSize size;
    QImage image;
    quint64 age;
  };
  QHash<QString, Cached> cache_;  // the last few pictures decoded
  QThreadPool pool_;              // one worker: decodes run in request order
  bool held_ = false;
  std::vector<std::function<void()>> heldJobs_;
};

}  // namespace vorn

namespace vorn {

// Readers that cannot decode at a reduced size (BMP) allocate the whole
// picture first, which Qt refuses beyond its allocation limit (128 MB): a
// large but valid picture would show nothing. Raises the process-wide limit
// to `megabytes` where it is lower; never lowers it. Call on the UI thread.
void AllowPicturesUpTo(int megabytes);

}  // namespace vorn
