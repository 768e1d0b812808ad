#pragma once
// The exception family of the component library. Every failure is an exception whose
// Message() is the text shown to the user.
#include <exception>
#include <string>

class Exception : public std::exception {
public:
  explicit Exception(std::string AMessage) : FMessage(std::move(AMessage)) {}
  const std::string& Message() const noexcept { return FMessage; }
  void SetMessage(std::string AMessage) { FMessage = std::move(AMessage); }
  const char* what() const noexcept override { return FMessage.c_str(); }

private:
  std::string FMessage;
};

#define QM_EXCEPTION(Name, Base) \
  class Name : public Base {     \
  public:                        \
    using Base::Base;            \
  };

QM_EXCEPTION(EListError, Exception)
QM_EXCEPTION(EComponentError, Exception)
QM_EXCEPTION(EConvertError, Exception)
QM_EXCEPTION(EInvalidCast, Exception)
QM_EXCEPTION(EAbstractError, Exception)
QM_EXCEPTION(EInvalidOperation, Exception)
QM_EXCEPTION(EPropertyError, Exception)
QM_EXCEPTION(EFilerError, Exception)
QM_EXCEPTION(EReadError, EFilerError)
QM_EXCEPTION(EWriteError, EFilerError)
QM_EXCEPTION(EClassNotFound, EFilerError)
QM_EXCEPTION(EParserError, Exception)
QM_EXCEPTION(EInOutError, Exception)

#undef QM_EXCEPTION

// "Abstract method called": raised by the abstract operations of registered classes.
[[noreturn]] void AbstractError();
// "List index (%d) out of bounds".
[[noreturn]] void ListIndexError(long long AIndex);
// "Invalid type cast".
[[noreturn]] void InvalidCastError();
// "Invalid value for property" (EReadError): a stored value of the wrong form. The document
// reader raises it for a value that does not fit its property, and a persistent object's
// accessor for its own stored data (DefineProperties) raises it for data it cannot take; the
// reader names the line around it.
[[noreturn]] void InvalidValueError();
