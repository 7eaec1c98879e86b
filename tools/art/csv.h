// The CSV tables of content/art, read the same way by the art tool and the picture-set
// test: the header row skipped, CR LF or LF lines, blank lines ignored, double quotes
// around a field that holds commas.
#pragma once

#include <istream>
#include <string>
#include <vector>

inline std::vector<std::vector<std::string>> ReadCsvRows(std::istream &in) {
    std::vector<std::vector<std::string>> rows;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (header) {
            header = false;
            continue;
        }
        if (line.empty()) continue;
        std::vector<std::string> fields;
        std::string field;
        bool quoted = false;
        for (char c : line) {
            if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted) {
                fields.push_back(field);
                field.clear();
            } else
                field += c;
        }
        fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}
