// JSON for the program: a reader that keeps every value's source text, a writer with the
// program's escaping and number forms, schema-less values, and record binding by field tables.
#pragma once

#include "json/bind.h"
#include "json/error.h"
#include "json/float_format.h"
#include "json/generic.h"
#include "json/raw.h"
#include "json/reader.h"
#include "json/value.h"
#include "json/writer.h"
