#pragma once

#include <string>
#include <vector>

#include "platform/core/Exceptions.h"

class TADOConnection;

// A transfer the database refused or could not finish; nothing was written.
TANDREL_EXCEPTION(ETransferError, Exception);

// One sales-return document to pass along its trade flow.
struct TTransferRequest {
  std::string JobNumber;
  std::string Company;
  std::string User;
  std::string DatabaseCode;    // the returning company's database
  std::string DocumentType;    // 4 characters at most
  std::string DocumentNumber;  // 11 characters at most
  std::string DocumentDate;    // yyyymmdd of the documents made
  std::string Time;            // YYYYMMDDHHNNSSZZZ, the transfer's time
};

// A document the transfer made.
struct TMadeDocument {
  std::string Company;
  std::string DatabaseCode;
  std::string Table;  // "PURTI" purchase return, "COPTI" sales return
  std::string Type;
  std::string Number;
  double Amount = 0;
};

// Transfers the document up its flow: for every step between the returning
// company and the first one, a purchase return in the buyer's books and a
// sales return in the seller's, numbered by each company's counter and
// priced by the step's rate; then marks the source transferred and logs
// every document in ADMTL. One transaction over every database involved:
// all of it or, on any refusal (ETransferError) or failure, nothing.
// A document whose state asks for a re-transfer voids what its last
// transfer made first.
std::vector<TMadeDocument> TransferSalesReturn(TADOConnection& Db, const TTransferRequest& Request);
