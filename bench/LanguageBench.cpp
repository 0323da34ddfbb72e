// Translating and converting the condition form and the run-options form
// (the base of every job form) once, as showing them in another language
// does, next to creating them alone; and converting a record of values for
// the database next to copying it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/BaseGene.h"
#include "framework/BaseOpt.h"
#include "job/Qvxb27CF.h"
#include "language/CodeConverter.h"
#include "language/Translator.h"
#include "platform/core/Variant.h"
#include "platform/rtti/TypInfo.h"
#include "tests/platform/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// An installation with the module's language files, configured for Code.
class TInstallation {
 public:
  TInstallation(const std::string& Code, const std::string& CodePageIni) {
    testsupport::WriteFile(Folder / "registry.reg",
                           "Windows Registry Editor Version 5.00\r\n\r\n"
                           "[HKEY_LOCAL_MACHINE\\Software\\ORV\\Tandrel]\r\n\"ClientPath\"=\"" +
                               Folder.Path() + "\"\r\n\"ServerPath\"=\"" + Folder.Path() + "\"\r\n");
    testsupport::WriteFile(Folder / "TandrelC.ini", "[CodePage]\r\n" + CodePageIni);
    if (!Code.empty()) {
      const fs::path Target = Folder / ("MultiLanguage/" + Code);
      fs::create_directories(Target);
      fs::copy(fs::path(TANDREL_SOURCE_DIR) / "language/MultiLanguage" / Code, Target);
    }
  }

  testsupport::TTempFolder Folder;
  testsupport::TScopedEnv Registry{"TANDREL_REGISTRY", Folder / "registry.reg"};
  testsupport::TScopedEnv CodePage{"TANDREL_SYSTEM_CODEPAGE", "936"};
};

// Shown once: created, translated from the files of its class chain, its
// texts converted.
template <class TFormClass>
void ShowForm(benchmark::State& State, const std::string& Code, const std::string& CodePageIni, bool Translate) {
  TInstallation Installation(Code, CodePageIni);
  for (auto _ : State) {
    auto* Form = static_cast<TFormClass*>(TFormClass::StaticClassInfo().Create(nullptr));
    if (Translate) {
      Form->TranslateByClassChain(Form);
      Form->ConvertTexts();
    }
    benchmark::DoNotOptimize(Form);
    Form->Free();
  }
}

void CreateFormOnly(benchmark::State& State) { ShowForm<TfrmBaseGene>(State, "", "", false); }
void TraditionalChinese(benchmark::State& State) {
  ShowForm<TfrmBaseGene>(State, "CHT", "UICodePage=950\r\n", true);
}
void English(benchmark::State& State) { ShowForm<TfrmBaseGene>(State, "ENG", "UICodePage=437\r\n", true); }
BENCHMARK(CreateFormOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(TraditionalChinese)->Unit(benchmark::kMicrosecond);
BENCHMARK(English)->Unit(benchmark::kMicrosecond);

void RunOptionsCreateOnly(benchmark::State& State) { ShowForm<TfrmBaseOpt>(State, "", "", false); }
void RunOptionsTraditionalChinese(benchmark::State& State) {
  ShowForm<TfrmBaseOpt>(State, "CHT", "UICodePage=950\r\n", true);
}
void RunOptionsEnglish(benchmark::State& State) {
  ShowForm<TfrmBaseOpt>(State, "ENG", "UICodePage=437\r\n", true);
}
BENCHMARK(RunOptionsCreateOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(RunOptionsTraditionalChinese)->Unit(benchmark::kMicrosecond);
BENCHMARK(RunOptionsEnglish)->Unit(benchmark::kMicrosecond);

void JobFormCreateOnly(benchmark::State& State) { ShowForm<TfrmQvxb27>(State, "", "", false); }
void JobFormTraditionalChinese(benchmark::State& State) {
  ShowForm<TfrmQvxb27>(State, "CHT", "UICodePage=950\r\n", true);
}
void JobFormEnglish(benchmark::State& State) { ShowForm<TfrmQvxb27>(State, "ENG", "UICodePage=437\r\n", true); }
BENCHMARK(JobFormCreateOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(JobFormTraditionalChinese)->Unit(benchmark::kMicrosecond);
BENCHMARK(JobFormEnglish)->Unit(benchmark::kMicrosecond);

// What every converting form pays once: the language library loaded, its
// tables opened by the first text, and unloaded.
void TranslatorFirstText(benchmark::State& State) {
  for (auto _ : State) {
    TTranslator Translator;
    benchmark::DoNotOptimize(Translator.GBtoBIG5("销退单"));
  }
}
BENCHMARK(TranslatorFirstText)->Unit(benchmark::kMicrosecond);

// A job parameter record of 40 texts on its way to a BIG5 database.
Variant Record() {
  std::vector<Variant> Values;
  for (int I = 0; I < 40; ++I) Values.emplace_back("销退单抛转条件" + std::to_string(I));
  return VarArrayOf(Values);
}

void RecordCopied(benchmark::State& State) {
  const Variant Values = Record();
  for (auto _ : State) {
    Variant Copy = Values;
    Copy.SetElement(0, Copy.GetElement(0));  // unshares it, as a conversion does
    benchmark::DoNotOptimize(Copy);
  }
}

void RecordToBig5Database(benchmark::State& State) {
  TInstallation Installation("", "UICodePage=936\r\nDBCodePage=950\r\n");
  TCodeConverter Converter(nullptr);
  const Variant Values = Record();
  for (auto _ : State) benchmark::DoNotOptimize(Converter.UIToDB(Values));
}
BENCHMARK(RecordCopied)->Unit(benchmark::kMicrosecond);
BENCHMARK(RecordToBig5Database)->Unit(benchmark::kMicrosecond);

}  // namespace
