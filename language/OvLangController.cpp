/*
 * Turns a form's language package name into a language file path and applies that file to a
 * component, and looks up single messages in such files without a controller. ApplyPackage names
 * the package, which recomputes FileName through LanguageDir, checks that the file exists,
 * activates the controller and hands the component to its reader. LanguageDir reads the client or
 * server settings and builds the folder through LanguageCode and LanguageFolder. GetLangMessage
 * loads its own document on each call, and LogOnce keeps a broken file from being logged more than
 * once.
 */
#include "language/OvLangController.h"

#include <exception>
#include <mutex>
#include <set>

#include "env/KestruneU.h"
#include "env/TandrelINI.h"
#include "language/LangReader.h"
#include "platform/core/Classes.h"
#include "platform/os/FileUtils.h"
#include "platform/rtti/Publish.h"
#include "platform/ui/PublishControls.h"
#include "platform/xml/XMLDoc.h"

TANDREL_PUBLISH(TOvLangController) {
  using T = TOvLangController;
  Info.Property("Active", &T::Active, &T::SetActive);
  PublishMember(Info, "AfterClose", &T::AfterClose);
  PublishMember(Info, "AfterOpen", &T::AfterOpen);
  PublishMember(Info, "BeforeClose", &T::BeforeClose);
  PublishMember(Info, "BeforeOpen", &T::BeforeOpen);
  PublishMember(Info, "BeforeLoadComponent", &T::BeforeLoadComponent);
  PublishMember(Info, "AfterLoadComponent", &T::AfterLoadComponent);
  Info.Property("ExcludeControls", &T::ExcludeControls, &T::SetExcludeControls);
  Info.Property("LangPackageName", &T::LangPackageName, &T::SetLangPackageName);
  Info.Property("DesignType", &T::DesignType, &T::SetDesignType);
}

// FileName is recomputed only when the name changes, so naming the same package again keeps the
// path built earlier even if DesignType has changed since. An empty LanguageDir leaves just Value
// + ".Lng".
void TOvLangController::SetLangPackageName(const std::string& Value) {
  if (Value == LangPackageName_) return;
  LangPackageName_ = Value;
  SetFileName(LanguageDir(DesignType_) + Value + ".Lng");
}

namespace {

// Each broken file is reported once, not at every show of every form.
void LogOnce(const std::string& FileName, const std::string& Reason) {
  // These statics are shared by every controller in the process. The set is guarded by the mutex,
  // and the log is written after the lock is released.
  static std::mutex Mutex;
  static std::set<std::string> Reported;
  {
    std::lock_guard<std::mutex> Lock(Mutex);
    if (!Reported.insert(FileName).second) return;
  }
  WriteKestruneLog("Language file " + FileName + " not applied: " + Reason);
}

}  // namespace

bool TOvLangController::ApplyPackage(const std::string& PackageName, TComponent* Component) {
  SetLangPackageName(PackageName);
  if (FileName().empty() || !FileExists(FileName())) return false;
  try {
    // Activation is inside the try so a file that fails to open is handled like one that fails to
    // apply. Only std::exception is caught; anything else reaches the caller.
    SetActive(true);
    Reader()->LoadComponent(Component);
    return true;
  } catch (const std::exception& E) {
    // The form shows in its design language rather than not at all.
    LogOnce(FileName(), E.what());
    return false;
  }
}

namespace {

std::string LanguageCode(const std::string& UICodePage) {
  if (UICodePage == "936") return "CHS";
  if (UICodePage == "950") return "CHT";
  if (UICodePage == "437") return "ENG";
  return std::string();
}

std::string LanguageFolder(const std::string& InstallPath, const std::string& UICodePage) {
  const std::string Code = LanguageCode(UICodePage);
  if (Code.empty()) return std::string();
  // InstallPath is joined as it stands, so it needs a trailing separator. For example, "Base/"
  // with ENG gives "Base/MultiLanguage/ENG/".
  const std::string Folder = InstallPath + "MultiLanguage/" + Code + "/";
  return DirectoryExists(Folder) ? Folder : std::string();
}

}  // namespace

std::string LanguageDir(TDesignType DesignType) {
  if (DesignType == dtServer) {
    const TTandrelIniS Ini;
    return LanguageFolder(Ini.ServerPath, Ini.UICodePage);
  }
  const TTandrelIniC Ini;
  return LanguageFolder(Ini.ClientPath, Ini.UICodePage);
}

std::string GetLangMessage(bool IsServer, const std::string& FileBase, const std::string& Key,
                           const std::string& Default) {
  try {
    const std::string FileName = LanguageDir(IsServer ? dtServer : dtClient) + FileBase + ".Lng";
    if (!FileExists(FileName)) return Default;
    // Nothing is cached, so each message reads and parses the file again.
    auto Document = CoDOMDocument::Create();
    if (!Document->Load(FileName)) return Default;
    // The XPath takes the Msg attribute of the first element named Key anywhere in the document,
    // and yields null when there is none.
    const TXMLNode* Message = Document->SelectSingleNode("//" + Key + "/@Msg");
    return Message != nullptr ? Message->Text() : Default;
  } catch (...) {
    return Default;
  }
}
