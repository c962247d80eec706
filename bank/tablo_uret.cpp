// Build tool: turns the human-editable bank (word TAB clue per line, UTF-8) into a C++ table.
// It refuses a malformed file, so a bad edit fails the build with the line number.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: tablo_uret sorular.tsv out.cpp\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "tablo_uret: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::ostringstream out;
  out << "// Generated from bank/sorular.tsv by tablo_uret. Do not edit.\n"
         "#include \"bank/sorular_tablosu.h\"\n\nconst SoruSatiri kSorular[] = {\n";
  std::string line;
  int n = 0, lineNo = 0;
  auto escape = [](const std::string& s) {
    std::string e;
    for (unsigned char c : s) {
      if (c == '"' || c == '\\') e += '\\';
      if (c == '?') {
        e += "\\?";  // no trigraphs
        continue;
      }
      e += static_cast<char>(c);
    }
    return e;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0 || tab + 1 == line.size() ||
        line.find('\t', tab + 1) != std::string::npos) {
      std::cerr << argv[1] << ":" << lineNo << ": expected WORD<TAB>clue\n";
      return 1;
    }
    out << "    {u\"" << escape(line.substr(0, tab)) << "\", u\"" << escape(line.substr(tab + 1))
        << "\"},\n";
    ++n;
  }
  out << "};\n\nconst int32_t kSoruSayisi = " << n << ";\n";
  std::ofstream o(argv[2], std::ios::binary);
  o << out.str();
  return o ? 0 : 1;
}
