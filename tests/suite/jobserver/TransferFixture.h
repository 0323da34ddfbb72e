#pragma once

#include <string>

#include "platform/data/ADODB.h"
#include "tests/suite/SuiteTestSupport.h"

// A suite database on either engine with the demo trade flows: the returning
// company DEMO, flow 01 HQ -> DIST -> DEMO, flow 02 FACT -> HQ -> DIST -> DEMO,
// documents 2401-20249011 .. 20249015.
class TTransferTest : public TSuiteDatabaseTest {
 protected:
  void SetUp() override;
  // Starts again from a new installation.
  void Fresh();

  // Every row of every table the transfer reads or writes, as text.
  std::string Dump();
  // Runs the transfer of 2401-Number on a session of its own; the error
  // text, empty when it succeeded.
  std::string Transfer(const std::string& Number, const std::string& Job = "20261213000001");
  void Run(const std::string& Sql);

 public:
  // Transfer for a forked child: the parent's sessions are left alone.
  std::string TransferInChild(const std::string& Number) { return Transfer(Number); }
};
