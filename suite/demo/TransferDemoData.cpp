/*
 * Writes the demo's trade-transfer data. It registers the three upstream companies, writes two
 * trade flows into ADMFL and ADMFM, and writes five sales returns into the returning company's
 * database, each as a COPTI header with two COPTJ lines. Every insert is guarded by a lookup of
 * its key, so running it again adds only missing rows. The company registrations run before the
 * transaction. The flows, documents and final update run inside it and are rolled back together
 * when anything throws.
 */
#include "suite/demo/TransferDemoData.h"

#include <vector>

#include "platform/core/SysUtils.h"
#include "platform/data/ADODB.h"
#include "platform/data/DbEngine.h"
#include "suite/db/SuiteDatabase.h"

namespace {

struct TDemoCompany {
  const char* Code;
  const char* Name;
};
const TDemoCompany Upstream[] = {{"HQ", "总公司"}, {"DIST", "华南分销公司"}, {"FACT", "东莞制造厂"}};

struct TDemoDocument {
  const char* Number;
  const char* Flow;
  const char* Transferred;
  const char* State;  // N none, C order changed, R failed and sent again
  const char* Remark;
};
// Under type 2401. Only rows whose Transferred is "Y" get a transfer time and job number when
// inserted.
const TDemoDocument Documents[] = {
    {"20249011", "01", "N", "N", "未抛转"},
    {"20249012", "02", "N", "N", "未抛转"},
    {"20249013", "01", "Y", "C", "订单变更"},
    {"20249014", "01", "N", "R", "抛转失败重抛"},
    {"20249015", "01", "Y", "N", "已抛转"},
};

void AddFlow(TADOConnection& Db, const std::string& Flow, const std::string& Name,
             const std::vector<std::string>& Databases, const std::vector<std::string>& Companies) {
  // The check covers only the flow header: when it exists, the steps are not written either, and
  // missing ADMFM rows of that flow stay missing.
  if (!RunSql(Db, "SELECT 1 FROM ADMFL WHERE FL001 = :F", {{"F", Flow}}).Rows.empty()) return;
  RunSql(Db, "INSERT INTO ADMFL (FL001, FL002) VALUES (:F, :N)", {{"F", Flow}, {"N", Name}});
  for (size_t I = 0; I < Databases.size(); ++I)
    RunSql(Db,
           "INSERT INTO ADMFM (FM001, FM002, FM003, FM004, FM005, FM006, FM007) VALUES (:F, :S, :C, :D, '2401', '3501', "
           ":R)",
           {{"F", Flow}, {"S", static_cast<int>(I + 1)}, {"C", Companies[I]}, {"D", Databases[I]},
            {"R", I == 0 ? 1.0 : 0.9}});
}

void AddDocument(TADOConnection& Db, const std::string& DatabaseCode, const TDemoDocument& Doc) {
  // The database code and ".." are put before each table name, so the statements address that
  // database's COPTI and COPTJ.
  const std::string P = DatabaseCode + "..";
  // An existing header skips its lines as well, so the lines are written only together with their
  // header.
  if (!RunSql(Db, "SELECT 1 FROM " + P + "COPTI WHERE TI001 = '2401' AND TI002 = :N", {{"N", Doc.Number}}).Rows.empty())
    return;
  // Copied into a std::string so the == "Y" tests below compare text; comparing the const char*
  // directly would compare pointers.
  const std::string Transferred = Doc.Transferred;
  RunSql(Db,
         "INSERT INTO " + P +
             "COPTI (TI001, TI002, TI003, TI004, TI005, TI006, TI007, TI009, TI010, TI011, TI013, TI014, TI015, TI016, "
             "TI017, TI021, CREATOR, CREATE_DATE) VALUES ('2401', :N, '20241201', 'C001', '华东贸易公司', :F, 'RMB', "
             "1000, 130, :R, :T, 'U', :AT, :JOB, :S, 'Y', 'DS', '20241201090000000')",
         {{"N", Doc.Number},
          {"F", Doc.Flow},
          {"R", Doc.Remark},
          {"T", Transferred},
          {"AT", Transferred == "Y" ? "20241202100000000" : ""},
          {"JOB", Transferred == "Y" ? "20241202000001" : ""},
          {"S", Doc.State}});
  // Amounts are quantity times price: 20 × 30 = 600 and 8 × 50 = 400. Their sum, 1000, is the
  // TI009 value written into the header above.
  const struct {
    const char* Line;
    const char* Item;
    const char* Name;
    double Quantity;
    double Price;
  } Lines[] = {{"0001", "A-100", "不锈钢水杯", 20, 30}, {"0002", "B-200", "保温饭盒", 8, 50}};
  // Each line carries its document's transferred flag in TJ015.
  for (const auto& Line : Lines)
    RunSql(Db,
           "INSERT INTO " + P +
               "COPTJ (TJ001, TJ002, TJ003, TJ004, TJ005, TJ007, TJ008, TJ009, TJ010, TJ011, TJ015) VALUES ('2401', :N, "
               ":L, :I, :NAME, :Q, 'PCS', :P, :A, 'W01', :T)",
           {{"N", Doc.Number},
            {"L", Line.Line},
            {"I", Line.Item},
            {"NAME", Line.Name},
            {"Q", Line.Quantity},
            {"P", Line.Price},
            {"A", Line.Quantity * Line.Price},
            {"T", Transferred}});
}

}  // namespace

void FillTransferDemoData(TADOConnection& Db, const std::string& Company, const std::string& DatabaseCode) {
  // The code serves as both the company and its database code. These registrations are made
  // outside the transaction, so they remain even when a later step fails.
  for (const TDemoCompany& Upper : Upstream) AddCompanyDatabase(Db, Upper.Code, Upper.Name, Upper.Code);
  Db.BeginTrans();
  try {
    // Both flows end at the returning company's own database and company.
    AddFlow(Db, "01", "三方贸易: 总公司-分销-门店", {"HQ", "DIST", DatabaseCode}, {"HQ", "DIST", Company});
    AddFlow(Db, "02", "四方贸易: 工厂-总公司-分销-门店", {"FACT", "HQ", "DIST", DatabaseCode},
            {"FACT", "HQ", "DIST", Company});
    for (const TDemoDocument& Doc : Documents) AddDocument(Db, DatabaseCode, Doc);
    // Open documents of the returning company wait for their transfer confirmed.
    RunSql(Db, "UPDATE " + DatabaseCode + "..COPTI SET TI021 = 'Y' WHERE TI012 = 'N' AND TI006 IN ('01', '02')");
    Db.CommitTrans();
  } catch (...) {
    // The transaction is rolled back only when one is still open. Rethrowing then hands the caller
    // the original exception.
    if (Db.InTransaction()) Db.RollbackTrans();
    throw;
  }
}
