// Build tool: turns the human-editable bank (word TAB clue per line, UTF-8) into a C++ table.
// It refuses a malformed file, so a bad edit fails the build with the line number. Beside the
// table it writes the published words that an in-place edit replaced (bank/eski_satirlar.tsv),
// the compounds' first words (bank/bilesikler.tsv), and the bank's version: a hash of every
// word and of those two lists, which the clients send with a daily and the server compares.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Escape(const std::string& s) {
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
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out(1);
  for (char c : line) {
    if (c == '\t')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

// FNV-1a over the bytes that decide which word a daily shows.
uint32_t g_hash = 2166136261u;
void Hash(const std::string& s) {
  for (unsigned char c : s + '\n') {
    g_hash ^= c;
    g_hash *= 16777619u;
  }
}

// The lines of a reviewed list, '#' lines and empty ones skipped; a missing file is empty.
bool ReadList(const char* path, size_t fields, std::vector<std::vector<std::string>>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return true;
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f = Fields(line);
    if (f.size() < fields || f[0].empty() || f[1].empty()) {
      std::cerr << path << ":" << lineNo << ": expected " << fields << " tab-separated fields\n";
      return false;
    }
    out.push_back(f);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) {
    std::cerr << "usage: tablo_uret sorular.tsv out.cpp [eski_satirlar.tsv bilesikler.tsv]\n";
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
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0 || tab + 1 == line.size() ||
        line.find('\t', tab + 1) != std::string::npos) {
      std::cerr << argv[1] << ":" << lineNo << ": expected WORD<TAB>clue\n";
      return 1;
    }
    Hash(line.substr(0, tab));
    out << "    {u\"" << Escape(line.substr(0, tab)) << "\", u\"" << Escape(line.substr(tab + 1))
        << "\"},\n";
    ++n;
  }
  out << "};\n\nconst int32_t kSoruSayisi = " << n << ";\n";

  std::vector<std::vector<std::string>> eski, bilesik;
  if (argc == 5 && (!ReadList(argv[3], 3, eski) || !ReadList(argv[4], 2, bilesik))) return 1;
  out << "\nconst EskiSatir kEskiSatirlar[] = {\n";
  for (const auto& f : eski) {
    const long satir = std::strtol(f[0].c_str(), nullptr, 10);
    if (satir < 1 || satir > n) {
      std::cerr << argv[3] << ": line " << f[0] << " is not a row of the table\n";
      return 1;
    }
    Hash(f[0] + "\t" + f[1]);
    out << "    {" << satir - 1 << ", u\"" << Escape(f[1]) << "\", u\"" << Escape(f[2]) << "\"},\n";
  }
  out << "    {-1, u\"\", u\"\"}};\nconst int32_t kEskiSatirSayisi = " << eski.size() << ";\n";
  out << "\nconst Bilesik kBilesikler[] = {\n";
  for (const auto& f : bilesik) {
    Hash(f[0] + "\t" + f[1]);
    out << "    {u\"" << Escape(f[0]) << "\", u\"" << Escape(f[1]) << "\"},\n";
  }
  out << "    {u\"\", u\"\"}};\nconst int32_t kBilesikSayisi = " << bilesik.size() << ";\n";
  char surum[9];
  std::snprintf(surum, sizeof surum, "%08x", g_hash);
  out << "\nconst char kBankaSurumu[] = \"" << surum << "\";\n";
  std::ofstream o(argv[2], std::ios::binary);
  o << out.str();
  return o ? 0 : 1;
}
