#pragma once
// A run report as JSON Lines: one object per matched name, in listing order.
//   {"file":"games/a.ki2","games":[{"game":1,"moves":120}]}
//   {"file":"games/b.ki2","skipped":"utf-8","reason":"looks like UTF-8, ..."}
//   {"file":"games/c.ki2","games":[{"game":2,"moves":81,"move_notes":[{"ply":37,"move":"▲２六金",
//    "notes":["drop-not-held"]}],"lost":[{"rule":"past-sixth","after":36,"lines":1,"moves":2}]}]}
// README.md ("The run report") gives every field.
#include <string>

#include "convert/run_report.h"

namespace kumiban {

// The object of one file, without its line feed.
std::string ReportJsonLine(const RunReport& report, const FileReport& file);

// Every listed file's object, each on a line of its own.
std::string ReportJsonLines(const RunReport& report);

}  // namespace kumiban
