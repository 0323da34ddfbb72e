#include "platform/components/ParsedResources.h"

#include <mutex>
#include <unordered_map>

#include "platform/components/FormParser.h"

namespace {

struct TParsed {
  std::string Text;  // what was parsed: a text at the same place may since have changed
  std::shared_ptr<const TFormObject> Tree;
};

// Resources are few; the bound only keeps a process that registers texts
// without end from growing.
constexpr size_t MaxParsed = 256;

std::mutex Guard;
std::unordered_map<const std::string*, TParsed>& Cache() {
  static std::unordered_map<const std::string*, TParsed> Parsed;
  return Parsed;
}

}  // namespace

std::shared_ptr<const TFormObject> ParsedResource(const std::string& Text, const std::string& SourceName) {
  {
    const std::lock_guard<std::mutex> Lock(Guard);
    auto Found = Cache().find(&Text);
    if (Found != Cache().end() && Found->second.Text == Text) return Found->second.Tree;
  }
  auto Tree = std::make_shared<const TFormObject>(ParseFormText(Text, SourceName));
  const std::lock_guard<std::mutex> Lock(Guard);
  if (Cache().size() >= MaxParsed) Cache().clear();
  Cache()[&Text] = TParsed{Text, Tree};
  return Tree;
}
