/*
 * Fills the demo company's rows into the suite database and, through the "DEMO.." prefix, into its
 * company database. Every table goes through EnsureRows, which looks up each row by its leading
 * key columns and inserts only the missing ones, so reruns leave existing rows untouched.
 * FillDemoData wraps both fill steps in one transaction, so a failing insert leaves neither set
 * half written.
 */
#include "suite/demo/DemoData.h"

#include "platform/core/SysUtils.h"
#include "platform/data/ADODB.h"
#include "platform/data/DbEngine.h"
#include "suite/db/SuiteDatabase.h"

namespace {

using TRows = std::vector<std::vector<Variant>>;

// Inserts each row whose first KeyCount columns name no row yet.
void EnsureRows(TADOConnection& Db, const std::string& Table, const std::vector<std::string>& Columns, size_t KeyCount,
                const TRows& Rows) {
  // The WHERE, column and value lists are built once per table. For columns MA001..MA007 with
  // KeyCount 1 they are "MA001 = :P1", "MA001, ..., MA007" and ":P1, ..., :P7".
  std::string Where, Names, Values;
  for (size_t I = 0; I < Columns.size(); ++I) {
    const std::string Param = ":P" + IntToStr(I + 1);
    if (I < KeyCount) Where += (I ? " AND " : "") + Columns[I] + " = " + Param;
    Names += (I ? ", " : "") + Columns[I];
    Values += (I ? ", " : "") + Param;
  }
  for (const auto& Row : Rows) {
    TSqlParams Params;
    // Each row must hold at least as many values as Columns; the I-th value binds to P(I+1).
    for (size_t I = 0; I < Columns.size(); ++I) Params.emplace_back("P" + IntToStr(I + 1), Row.at(I));
    // Only the first KeyCount bindings go to the lookup, matching the parameters its WHERE names.
    const TSqlParams Key(Params.begin(), Params.begin() + static_cast<long>(KeyCount));
    if (!RunSql(Db, "SELECT 1 FROM " + Table + " WHERE " + Where, Key).Rows.empty()) continue;
    RunSql(Db, "INSERT INTO " + Table + " (" + Names + ") VALUES (" + Values + ")", Params);
  }
}

// Workflow definition of the sales-return transfer: when a run finishes,
// alert the demo user. Part 1 holds the recipients and the title, part 2 the
// text (the placeholder is removed when the alert is written), part 3 a note.
const char* const TransferAlert =
    "<MD007><Receiver><R1 ID=\"DS\" Name=\"演示用户\" Type=\"1\" Msg=\"YNN\"/></Receiver>"
    "<Title Value=\"销退单抛转完成\"/></MD007>"
    "||销退单抛转作业已完成 [**********] 请查看处理结果。||QVXB27";

void FillSuiteTables(TADOConnection& Db) {
  EnsureRows(Db, "ORVMA", {"MA001", "MA002", "MA003", "MA004", "MA005", "MA006", "MA007"}, 1,
             {{"ADMIN", "系统管理员", "", "admin@demo.example", "936", "Y", "Y"},
              {"DS", "演示用户", "13800000001", "ds@demo.example", "936", "Y", "N"},
              {"TW", "臺灣用戶", "0912000001", "tw@demo.example", "950", "Y", "N"},
              {"EN", "Demo User", "", "en@demo.example", "437", "Y", "N"}});
  // This is keyed on CA001 alone. When the company row already exists, as after
  // AddCompanyDatabase, this row is skipped whole, CA003 included.
  EnsureRows(Db, "ORVCA", {"CA001", "CA002", "CA003"}, 1, {{DemoCompany, "演示贸易公司", "Demo Trading"}});
  // Each of the four users is linked to the company, keyed on both columns.
  EnsureRows(Db, "ORVMB", {"MB001", "MB002"}, 2,
             {{"ADMIN", DemoCompany}, {"DS", DemoCompany}, {"TW", DemoCompany}, {"EN", DemoCompany}});

  // Each message becomes three rows, one per language key, keyed on kind, number and language. A
  // message already present in one language still gains the other two.
  TRows Messages;
  for (const TSuiteMessage& M : SuiteMessages()) {
    Messages.push_back({M.Kind, M.Number, "936", M.Simplified});
    Messages.push_back({M.Kind, M.Number, "950", M.Traditional});
    Messages.push_back({M.Kind, M.Number, "437", M.English});
  }
  EnsureRows(Db, "ADMMG", {"MG001", "MG002", "MG003", "MG004"}, 3, Messages);

  // Settings are keyed per company and name (SY001, SY002).
  EnsureRows(Db, "ADMSY", {"SY001", "SY002", "SY003"}, 2,
             {{DemoCompany, "Sys001", "1"}, {DemoCompany, "Sys002", "/"}, {DemoCompany, "ORV002", "销售管理系统"}});
  EnsureRows(Db, "ADMMB", {"MB001", "MB002", "MB003", "MB004", "MB005", "MB006", "MB007", "MB008"}, 1,
             {{"QVXB27", "销退单抛转作业", "QVX", "B", "Y", "Y", "銷退單拋轉作業", "Sales return transfer"}});
  // Field 4 of the rights text carries the two run rights in its 7th and 8th
  // characters; TW sees documents of type 2401 only.
  EnsureRows(Db, "ADMMF", {"MF001", "MF002", "MF003", "MF004", "MF005", "MF006", "MF007"}, 2,
             {{"ADMIN", "*", "Y,Y,Y,YYYYYYYY,Y,Y", "", "", "", ""},
              {"DS", "*", "Y,Y,Y,YYYYYYYY,Y,Y", "", "", "", ""},
              {"TW", "*", "Y,Y,Y,YYYYYYYY,Y,Y", "", "", "COPTI", "2401"},
              {"EN", "QVXB27", "Y,Y,Y,YYYYYYNY,Y,Y", "", "", "", ""}});
  EnsureRows(Db, "ORVPU", {"PU001", "PU002", "PU003", "PU004", "PU005"}, 2,
             {{DemoCompany, "P0001", "张经理", "13900000001", "zhang@portal.example"},
              {DemoCompany, "P0002", "李主管", "13900000002", "li@portal.example"}});
  // Phrases are keyed on owner and number, so the two with an empty owner and DS's own phrase 1
  // are distinct rows.
  EnsureRows(
      Db, "ADMPH", {"PH001", "PH002", "PH003"}, 2,
      {{"", Variant(1), "请尽快处理"}, {"", Variant(2), "已核对无误"}, {"DS", Variant(1), "客户退货, 已通知仓库"}});
}

void FillCompanyTables(TADOConnection& Db) {
  // Company tables are named through the database prefix, DEMO..ORVINTMA for example, the same
  // form SchemaUpgrade uses for company steps.
  const std::string P = std::string(DemoDatabase) + "..";
  EnsureRows(Db, P + "ORVINTMA", {"MA001", "MA002", "MA003"}, 1,
             {{"StartupPortal", "启用 Portal", "N"}, {"Portal WS", "Portal 服务地址", ""}});
  EnsureRows(Db, P + "TMCMC", {"MC001", "MC002", "MC003", "MC004", "MC005"}, 2,
             {{"QV01", "01", "销退单抛转通知", "抛转完成后通知经办人", "QVXB27"}});
  // This alert row is keyed on its first three columns and shares its first two values, QV01 and
  // 01, with the TMCMC row above.
  EnsureRows(Db, P + "TMCMD", {"MD001", "MD002", "MD003", "MD004", "MD005", "MD006", "MD007"}, 3,
             {{"QV01", "01", "0001", "6", "完成通知", "", TransferAlert}});
  // Sales returns of the demo company: open ones, one transferred, one void.
  EnsureRows(Db, P + "COPTI",
             {"TI001", "TI002", "TI003", "TI004", "TI005", "TI006", "TI007", "TI009", "TI010", "TI011", "TI012",
              "TI013", "TI014", "CREATOR", "CREATE_DATE"},
             2,
             {{"2401", "20240001", "20240105", "C001", "华东贸易公司", "01", "RMB", 1200.0, 156.0, "包装破损退货", "N",
               "N", "U", "DS", "20240105090000000"},
              {"2401", "20240002", "20240112", "C002", "南方实业公司", "01", "RMB", 860.5, 111.87, "规格不符", "N", "N",
               "U", "DS", "20240112100000000"},
              {"2401", "20240003", "20240120", "C001", "华东贸易公司", "01", "RMB", 300.0, 39.0, "", "N", "Y", "U",
               "DS", "20240120110000000"},
              {"2402", "20240001", "20240201", "C003", "北方商行", "02", "USD", 540.0, 0.0, "作废单据", "Y", "N", "U",
               "DS", "20240201140000000"},
              {"2402", "20240002", "20240215", "C003", "北方商行", "02", "USD", 75.25, 0.0, "", "N", "N", "U", "DS",
               "20240215150000000"}});
  // Lines are keyed on document type, number and line number. Each document's line amounts add up
  // to its header's TI009; for example, 500 + 360.5 = 860.5 for 2401/20240002.
  EnsureRows(
      Db, P + "COPTJ",
      {"TJ001", "TJ002", "TJ003", "TJ004", "TJ005", "TJ006", "TJ007", "TJ008", "TJ009", "TJ010", "TJ011", "TJ012",
       "TJ013", "TJ014"},
      3,
      {{"2401", "20240001", "0001", "A-100", "不锈钢水杯", "500ml", 40.0, "PCS", 30.0, 1200.0, "W01", "2201",
        "20231201", "0001"},
       {"2401", "20240002", "0001", "B-200", "保温饭盒", "1L", 10.0, "PCS", 50.0, 500.0, "W01", "2201", "20231215",
        "0002"},
       {"2401", "20240002", "0002", "B-210", "饭盒提袋", "", 12.0, "PCS", 30.04, 360.5, "W01", "2201", "20231215",
        "0003"},
       {"2401", "20240003", "0001", "A-100", "不锈钢水杯", "500ml", 10.0, "PCS", 30.0, 300.0, "W02", "2201", "20231220",
        "0001"},
       {"2402", "20240001", "0001", "C-300", "陶瓷茶具", "6件套", 6.0, "SET", 90.0, 540.0, "W02", "2202", "20240110",
        "0001"},
       {"2402", "20240002", "0001", "C-310", "茶杯", "", 5.0, "PCS", 15.05, 75.25, "W02", "2202", "20240120", "0002"}});
}

}  // namespace

// Both fill steps share one transaction. Rollback is tried only while a transaction is still open,
// and the original error is rethrown.
void FillDemoData(TADOConnection& Db) {
  Db.BeginTrans();
  try {
    FillSuiteTables(Db);
    FillCompanyTables(Db);
    Db.CommitTrans();
  } catch (...) {
    if (Db.InTransaction()) Db.RollbackTrans();
    throw;
  }
}
