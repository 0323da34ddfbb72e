#pragma once

#include <string>

class TADOConnection;

// The trade flows of the demo installation and sales returns to transfer
// along them. The returning company sells to the end customers; flow "01"
// runs HQ -> DIST -> it, flow "02" FACT -> HQ -> DIST -> it. Registers the
// other companies and their databases, the flows (each buyer pays its seller
// 90% of its own price) and five confirmed documents "2401-2024901x" in the
// returning company's database, one in each transfer state: not transferred
// (flow 01 and 02), order changed, failed and to be sent again, transferred.
// The returning company's database must be registered already. Running it
// again does no harm.
void FillTransferDemoData(TADOConnection& Db, const std::string& Company, const std::string& DatabaseCode);
