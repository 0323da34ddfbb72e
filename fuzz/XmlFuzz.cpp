#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzTarget.h"
#include "platform/core/Exceptions.h"
#include "platform/xml/XMLDoc.h"

// An XML text of any bytes: loaded, walked, selected from with an XPath of
// any bytes, and written out again.
FUZZ_TARGET(Xml) {
  TFuzzInput In(Data, Size);
  const std::string XPath = In.Part();
  TXMLDocument Doc;
  if (!Doc.LoadXML(In.Rest())) return;
  Doc.Xml();
  if (TXMLNode* Root = Doc.DocumentElement()) {
    Root->Text();
    for (TXMLNode* Child : Root->ChildNodes()) Child->NodeName();
  }
  try {
    for (TXMLNode* Node : Doc.SelectNodes(XPath)) Node->Xml();
  } catch (const Exception&) {
  }
}
