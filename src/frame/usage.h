// The --help text.
#pragma once

const char* usage_text();
