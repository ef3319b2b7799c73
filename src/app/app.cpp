#include "app/app.h"

#include "app/dispatch_queue.h"
#include "app/one_shot_timers.h"
#include "app/stats_writer.h"
#include "services/image_decode.h"

namespace tavrin::app {

namespace {

// Decoded once at this side: enough for the title bar and the about group on a 2x screen.
constexpr int kLogoSide = 256;
// The toast's timer fires a little after its deadline, so the check below sees it passed.
constexpr std::chrono::milliseconds kToastTimerSlack{40};
constexpr std::chrono::seconds kDefaultToastDuration{3};
// How long a toast stays once the pointer has left it.
constexpr std::chrono::milliseconds kToastLinger{1500};

ui::Bitmap decodeLogo(std::span<const std::uint8_t> logo) {
  if (logo.empty()) return {};
  Result<RgbaImage> image = decodeThumbnailBytes(logo, kLogoSide);
  if (!image) return {};
  return ui::Bitmap::FromRgba(image->Width, image->Height, image->Pixels.data(),
                              static_cast<size_t>(image->Width) * 4);
}

}  // namespace

App::App()
    : queue_(std::make_shared<DispatchQueue>()),
      statsWriter_(std::make_unique<StatsWriter>()),
      timers_(std::make_unique<OneShotTimers>()) {}

App::~App() {
  Shutdown();
}

std::unique_ptr<App> NewApp(std::span<const std::uint8_t> logo) {
  auto app = std::make_unique<App>();
  app->hw = DetectHardware();
  app->settings = LoadSettings(app->hw.TotalCores);
  app->stats = LoadStats();
  app->tr = std::make_shared<Translator>(NewTranslator());
  app->tr->SetLanguage(app->settings.Language);
  app->logoBitmap = decodeLogo(logo);
  app->thumbs = NewThumbnailCache();
  return app;
}

void App::Dispatch(std::function<void()> callback) {
  queue_->Post(std::move(callback));
}

DispatchFunc App::Dispatcher() const {
  return [queue = queue_](std::function<void()> callback) { queue->Post(std::move(callback)); };
}

bool App::hasWindow() const {
  return win != nullptr && win->HasWindow();
}

void App::ShowToast(ToastKind kind, const std::string& text, std::chrono::nanoseconds duration) {
  if (duration < std::chrono::nanoseconds(1)) duration = kDefaultToastDuration;
  toastMsg = text;
  toastKind = kind;
  toastOffersUndo = false;
  expireToastAfter(duration);
}

void App::expireToastAfter(std::chrono::nanoseconds duration) {
  const ToastClock::time_point deadline =
      ToastClock::now() + std::chrono::duration_cast<ToastClock::duration>(duration);
  toastUntil = deadline;
  // A newer toast moved the deadline: this timer must not cut it short.
  timers_->After(duration + kToastTimerSlack, [post = Dispatcher(), this, deadline] {
    post([this, deadline] {
      if (toastUntil != deadline) return;
      if (toastHovered && !toastMsg.empty()) {
        expireToastAfter(kToastLinger);
        return;
      }
      toastMsg.clear();
      toastOffersUndo = false;
    });
  });
}

}  // namespace tavrin::app
