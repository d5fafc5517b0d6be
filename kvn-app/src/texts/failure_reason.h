#pragma once

#include <QString>

#include "io/io_error.h"

namespace kvn {

// A failure's reason as a window shows it in the UI language: a refusal the program words
// itself in the catalogue's words, any other failure in the error's own text.
QString failure_reason(const IoError& error);

}  // namespace kvn
