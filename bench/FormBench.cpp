// Reading a form resource and freeing the form: a form of n edits at n, 10n
// and 100n, and a condition form of 52 components beside an empty form.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/components/FormReader.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Forms.h"

namespace {

// Builds the form text for Count edits. Left and Top wrap with I % 600 and I % 400, so every edit
// starts inside the 640 by 480 form.
std::string EditsForm(int64_t Count) {
  std::string Text = "object frmBench: TForm\n  Width = 640\n  Height = 480\n";
  for (int64_t I = 1; I <= Count; ++I) {
    const std::string N = IntToStr(I);
    Text += "  object Edit" + N + ": TEdit\n    Left = " + IntToStr(I % 600) + "\n    Top = " +
            IntToStr(I % 400) + "\n    Text = 'value " + N + "'\n  end\n";
  }
  return Text + "end\n";
}

// The shape of a job's condition page: panels holding label, edit and button rows.
std::string ConditionForm() {
  std::string Text = "object frmBench: TForm\n  Width = 640\n  Height = 480\n";
  // 4 panels, each with 4 columns of a label, an edit and a button: 4 + 4 × 4 × 3 = 52 components.
  for (int Row = 1; Row <= 4; ++Row) {
    const std::string R = IntToStr(Row);
    Text += "  object pnlRow" + R + ": TPanel\n    Top = " + IntToStr(Row * 60) + "\n    Width = 600\n    Height = 60\n";
    for (int Col = 1; Col <= 4; ++Col) {
      const std::string Id = R + "_" + IntToStr(Col);
      const std::string Left = IntToStr(Col * 140);
      Text += "    object lbl" + Id + ": TLabel\n      Left = " + Left + "\n      Caption = 'Label " + Id + "'\n    end\n";
      Text += "    object edt" + Id + ": TEdit\n      Left = " + Left + "\n      Top = 20\n      Text = ''\n    end\n";
      Text += "    object btn" + Id + ": TButton\n      Left = " + Left + "\n      Top = 40\n      Caption = '...'\n    end\n";
    }
    Text += "  end\n";
  }
  return Text + "end\n";
}

// Creating, reading and freeing are timed together.
void ReadAndFree(benchmark::State& State, const std::string& Text) {
  for (auto _ : State) {
    auto* Form = CreateForm<TForm>(nullptr);
    ReadComponentText(Form, Text, "bench");
    Form->Free();
  }
}

void ReadEditsForm(benchmark::State& State) {
  const std::string Text = EditsForm(State.range(0));
  for (auto _ : State) {
    auto* Form = CreateForm<TForm>(nullptr);
    ReadComponentText(Form, Text, "bench");
    // Freeing is paused out, so only creating and reading is timed; FreeEditsForm times the other
    // half.
    State.PauseTiming();
    Form->Free();
    State.ResumeTiming();
  }
}
// 100, 1000 and 10000 edits.
BENCHMARK(ReadEditsForm)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void FreeEditsForm(benchmark::State& State) {
  const std::string Text = EditsForm(State.range(0));
  for (auto _ : State) {
    State.PauseTiming();
    auto* Form = CreateForm<TForm>(nullptr);
    ReadComponentText(Form, Text, "bench");
    State.ResumeTiming();
    Form->Free();
  }
}
BENCHMARK(FreeEditsForm)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The form text is built once, before timing starts.
void ConditionFormCycle(benchmark::State& State) { ReadAndFree(State, ConditionForm()); }
BENCHMARK(ConditionFormCycle)->Unit(benchmark::kMicrosecond);

// The floor: a form with no components at all.
void EmptyFormCycle(benchmark::State& State) { ReadAndFree(State, "object frmBench: TForm\nend\n"); }
BENCHMARK(EmptyFormCycle)->Unit(benchmark::kMicrosecond);

}  // namespace
