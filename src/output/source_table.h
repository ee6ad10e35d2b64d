// The generic tables of a raw answer written from its checked text: no tree, and memory that
// grows with the number of columns (and, where cells hold tabs or newlines, of the aligner's
// column blocks), never with the size of the cells.
#pragma once

#include <string>

#include "json/outline.h"
#include "json/parallel_print.h"
#include "json/writer.h"

namespace tovi::output {

// Writes the table of v (an object or null) that printThroughTree writes from the tree of the
// same text (answer.h), into block, which is handed to drain whenever it passes json::Writer::blockSize.
// Returns false, having written nothing, where a list holds an item that is neither an object
// nor null. Names and cells that hold tabs or newlines are laid out as the aligner splits them.
// A list of at least settings.minArrayBytes of text is walked by the workers, twice (its
// columns, then its lines; where a tab or a newline is met and the chunks' columns differ, a
// third time between the two for the aligner's blocks), the output handed to drain in the
// calling thread as json::walkItemsInParallel hands it on.
bool writeSourceTable(const json::Outline& outline, const json::SourceValue& v, std::string& block,
                      const json::Writer::Drain& drain, const json::ParallelPrint& settings);
// With json::parallelPrintFor(the size of v's text).
bool writeSourceTable(const json::Outline& outline, const json::SourceValue& v, std::string& block,
                      const json::Writer::Drain& drain);

}  // namespace tovi::output
