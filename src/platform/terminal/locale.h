// The locale's character set.
#pragma once

// Sets LC_CTYPE from the environment and tells whether it is UTF-8.
bool locale_is_utf8();
