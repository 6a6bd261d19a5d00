// The locale's character set.
#include "platform/terminal/locale.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

// Adopts the environment's LC_CTYPE first, because nl_langinfo reports the current locale's
// codeset.
bool locale_is_utf8() {
  std::setlocale(LC_CTYPE, "");
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}
