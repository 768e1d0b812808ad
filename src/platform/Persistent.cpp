/*
 * Assignment works by double dispatch. Assign hands the work to the source's AssignTo, whose base
 * version calls back AssignError on the destination, so a copy succeeds only when one side
 * overrides its half. Name paths are built by recursing up the owners.
 */
#include "platform/Persistent.h"

#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/TypeInfo.h"

QM_IMPLEMENT_CLASS(TPersistent)
void TPersistent::DeclareProperties(TPropertyList&) {}

void TPersistent::Assign(TPersistent* ASource) {
  if (ASource) ASource->AssignTo(this);
  else AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* ADest) const { ADest->AssignError(this); }

void TPersistent::AssignError(const TPersistent* ASource) const {
  std::string source = ASource ? ASource->ClassName() : std::string("nil");
  throw EConvertError(Format("Cannot assign a %s to a %s", {source, ClassName()}));
}

std::string TPersistent::GetNamePath() const {
  std::string result = ClassName();
  if (TPersistent* owner = GetOwner()) {
    std::string s = owner->GetNamePath();
    // An owner whose path is empty adds no leading point. With owner path "Form1.Items" and class
    // TItem the result is "Form1.Items.TItem".
    if (!s.empty()) result = s + "." + result;
  }
  return result;
}

void TPersistent::DefineProperties(TFiler&) {}
