// Shows a modal window through the Qt widgetset, as a host in window mode
// does, and says "shown" once it is up. The tests run it on a display that
// is missing or that they take away.
#include <cstdio>
#include <exception>

#include "platform/ui/Forms.h"
#include "platform/ui/WidgetSetLibrary.h"

namespace {

struct TAnnouncer : TObject {
  void Shown(TObject*) {
    std::puts("shown");
    std::fflush(stdout);
  }
};

}  // namespace

int main() {
  try {
    LoadWidgetSetLibrary("TandrelQt");
    TAnnouncer Announcer;
    TForm* Form = CreateForm<TForm>(nullptr);
    Form->SetCaption("Probe");
    Form->OnShow = TNotifyEvent::Of<&TAnnouncer::Shown>(&Announcer);
    int Result = Form->ShowModal();
    std::printf("closed %d\n", Result);
    Form->Free();
    return 0;
  } catch (const std::exception& E) {
    std::fprintf(stderr, "%s\n", E.what());
    return 2;
  }
}
