// The bounded reader and the two file parsers: every record layout, cuts at every byte, and the same
// results from a file through a small buffer as from memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "mercenary/map/dyn_obj_file.h"
#include "mercenary/map/map_file_reader.h"
#include "mercenary/map/nmp_file.h"
#include "mercenary/map/testing/map_file_builder.h"
#include "testing/temp_dir.h"

namespace {

using namespace map_files;
using testing_support::TempDir;

// Builds map and dynamic-object bytes with the builder helpers, parses them through MapFileReader
// and compares the result with hand-written expectations. The cell tests share one table of record
// layouts, used once whole and once cut at every byte. The fixture then repeats a large decode
// through a real file with a tiny buffer, to show that refills change nothing. The object tests
// apply the same ideas to shapes: optional bytes, repeated ids, short files and a count that does
// not match the content.
const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Decodes `records` (no header) for `version` into a grid of `cells` bytes prefilled with 0x01.
std::vector<uint8_t> DecodeCells(int32_t version, const std::string& records, int32_t cells) {
  // 0x01 means blocked, so a cell the decoder never reaches stays blocked; the grid is one row,
  // `cells` wide and 1 high.
  std::vector<uint8_t> grid(static_cast<size_t>(cells), 0x01);
  MapFileReader reader(Bytes(records), records.size());
  ReadNmpCells(&reader, version, cells, 1, grid.data());
  return grid;
}

// One input record gives one byte in `want`, so the length of `want` is also the cell count.
struct RecordCase {
  const char* name;
  int32_t version;
  std::vector<std::pair<uint8_t, uint16_t>> records;  // flags, second flags (version 6)
  std::vector<uint8_t> want;
};

// Versions 2 and 3 keep only bit 0x01, so 0x81 becomes 0x01; versions 5 and 6 keep flags & 0x81,
// so 0x83 becomes 0x81 and 0x3E becomes 0x00. Version 1 is the odd one: bit 0x02 blocks and is
// stored as 0x01.
const RecordCase kRecordCases[] = {
    {"v1 flags 0x02 blocks, 0x01 and others free", 1,
     {{0x01, 0}, {0x02, 0}, {0x00, 0}, {0xFD, 0}, {0x03, 0}},
     {0x00, 0x01, 0x00, 0x00, 0x01}},
    {"v2 skips 2/2/4 bytes, takes bit 0x01", 2,
     {{0x03, 0}, {0x04, 0}, {0x09, 0}, {0x0F, 0}, {0x10, 0}, {0x81, 0}},
     {0x01, 0x00, 0x01, 0x01, 0x00, 0x01}},
    {"v3 also skips a byte for 0x10", 3,
     {{0x11, 0}, {0x10, 0}, {0x1F, 0}, {0x01, 0}},
     {0x01, 0x00, 0x01, 0x01}},
    {"v5 skips every optional field, keeps 0x81", 5,
     {{0x80, 0}, {0x83, 0}, {0x0D, 0}, {0x3E, 0}, {0xFF, 0}, {0x41, 0}, {0x00, 0}},
     {0x80, 0x81, 0x01, 0x00, 0x81, 0x01, 0x00}},
    {"v6 reads second flags and their field", 6,
     {{0x80, 0x0001}, {0x21, 0xFFFF}, {0x3F, 0x0000}, {0x00, 0x0001}, {0x81, 0x0000}},
     {0x80, 0x01, 0x01, 0x00, 0x81}},
};

TEST(NmpCells, DecodesEveryRecordLayout) {
  for (const RecordCase& c : kRecordCases) {
    SCOPED_TRACE(c.name);
    std::string records;
    // Records are joined with nothing between them, so a wrong skip length in one record shifts
    // the start of the next and spoils its cell too.
    for (const auto& r : c.records) records += NmpRecord(c.version, r.first, r.second);
    EXPECT_EQ(c.want, DecodeCells(c.version, records, static_cast<int32_t>(c.want.size())));
  }
}

TEST(NmpCells, ACutAnywhereLeavesTheCutCellAndTheRestBlocked) {
  for (const RecordCase& c : kRecordCases) {
    SCOPED_TRACE(c.name);
    std::string records;
    std::vector<size_t> ends;  // offset just after each whole record
    for (const auto& r : c.records) {
      records += NmpRecord(c.version, r.first, r.second);
      ends.push_back(records.size());
    }
    // The cut stays below the full size, so at least the last record is always incomplete.
    for (size_t cut = 0; cut < records.size(); ++cut) {
      SCOPED_TRACE(cut);
      // Counts the records that end at or before the cut: with ends at 3 and 7, a cut at 5 gives
      // 1.
      size_t whole = 0;
      while (whole < ends.size() && ends[whole] <= cut) ++whole;
      // Cells of whole records have their decoded value; the cut one and those after it keep the
      // 0x01 prefill.
      std::vector<uint8_t> want(c.want.size(), 0x01);
      std::copy(c.want.begin(), c.want.begin() + static_cast<std::ptrdiff_t>(whole), want.begin());
      EXPECT_EQ(want, DecodeCells(c.version, records.substr(0, cut), static_cast<int32_t>(want.size())));
    }
  }
}

TEST(NmpCells, UnknownVersionsReadNothing) {
  // Zero flags would decode to 0x00 in a known version, so cells still at 0x01 prove that nothing
  // was written.
  const std::string records(64, '\0');
  for (int32_t version : {0, 4, 7, -1}) {
    SCOPED_TRACE(version);
    EXPECT_EQ(std::vector<uint8_t>(8, 0x01), DecodeCells(version, records, 8));
  }
}

TEST(NmpHeader, ReadsFieldsAndRejectsAShortHeader) {
  // 0x12345 does not fit in 16 bits, so a data offset read too narrowly would fail.
  const std::string header = NmpHeaderBytes(6, 1200, 3, 0x12345);
  NmpHeader h;
  MapFileReader whole(Bytes(header), header.size());
  ASSERT_TRUE(ReadNmpHeader(&whole, &h));
  EXPECT_EQ(0x12345, h.data_offset);
  EXPECT_EQ(6, h.version);
  EXPECT_EQ(1200, h.width);
  EXPECT_EQ(3, h.height);
  EXPECT_TRUE(NmpSizeIsValid(h));
  // One byte short of the 20-byte header.
  MapFileReader cut(Bytes(header), 19);
  EXPECT_FALSE(ReadNmpHeader(&cut, &h));
}

TEST(NmpHeader, SizesOutside3To1200AreInvalid) {
  struct SizeCase {
    int32_t width, height;
    bool valid;
  };
  // Both limits are inclusive, and width and height are each put out of range alone, so a check
  // that tests only one of them fails.
  const SizeCase cases[] = {{3, 3, true},     {1200, 1200, true}, {2, 100, false},  {100, 2, false},
                            {1201, 5, false}, {5, 1201, false},   {-5, 5, false},   {0, 0, false}};
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    NmpHeader h;
    h.width = c.width;
    h.height = c.height;
    EXPECT_EQ(c.valid, NmpSizeIsValid(h));
  }
}

// Writes `bytes` to a file and reads it back through the file mode with a tiny buffer.
class FileReaderTest : public ::testing::Test {
 protected:
  // The handle is kept in the fixture because the reader only borrows it; readers local to a test
  // are gone before the destructor closes the file.
  std::FILE* Open(const std::string& bytes) {
    const std::string path = dir_.Write("bytes.bin", bytes).string();
    file_ = std::fopen(path.c_str(), "rb");
    return file_;
  }
  ~FileReaderTest() override {
    if (file_) std::fclose(file_);
  }
  TempDir dir_;
  std::FILE* file_ = nullptr;
};

TEST_F(FileReaderTest, FileThroughSmallBufferMatchesMemory) {
  std::string records;
  std::vector<uint8_t> flags;
  for (int i = 0; i < 3000; ++i) {
    // Mixes the flag bits from cell to cell: i = 7 gives 259 + 1 = 260, cut to 0x04. The second
    // flags are simply i.
    const uint8_t f = static_cast<uint8_t>((i * 37 + i / 7) & 0xFF);
    flags.push_back(f);
    records += NmpRecord(6, f, static_cast<uint16_t>(i));
  }
  // The 20-byte header and 20 filler bytes make up the data offset of 40, so a reader that ignored
  // the seek would decode filler as cells.
  const std::string file_bytes = NmpHeaderBytes(6, 60, 50, 40) + std::string(20, '\x77') + records;
  std::vector<uint8_t> from_memory(3000, 0x01), from_file(3000, 0x01);
  {
    MapFileReader reader(Bytes(file_bytes), file_bytes.size());
    NmpHeader h;
    ASSERT_TRUE(ReadNmpHeader(&reader, &h));
    ASSERT_TRUE(reader.SeekTo(h.data_offset));
    EXPECT_EQ(3000, ReadNmpCells(&reader, 6, 60, 50, from_memory.data()));
  }
  ASSERT_NE(nullptr, Open(file_bytes));
  // 33 is just above the 32-byte minimum, so the buffer refills constantly and records often
  // straddle two refills.
  MapFileReader reader(file_, 33);
  NmpHeader h;
  ASSERT_TRUE(ReadNmpHeader(&reader, &h));
  ASSERT_TRUE(reader.SeekTo(h.data_offset));
  EXPECT_EQ(3000, ReadNmpCells(&reader, 6, 60, 50, from_file.data()));
  EXPECT_EQ(from_memory, from_file);
  // Ties the result to the source flags, since equal grids alone would also pass if both modes
  // went wrong in the same way.
  EXPECT_EQ(flags[0] & 0x81, from_file[0]);
  EXPECT_EQ(flags[2999] & 0x81, from_file[2999]);
}

TEST_F(FileReaderTest, SeeksPastTheEndReadNothingAndNegativeSeeksFail) {
  ASSERT_NE(nullptr, Open(std::string(10, 'x')));
  MapFileReader file_reader(file_);
  // The two modes get here differently: the file seek succeeds and the next read finds the end,
  // while memory mode stops at the end at once.
  EXPECT_TRUE(file_reader.SeekTo(1000));
  EXPECT_EQ(nullptr, file_reader.Take(1));
  const std::string bytes(10, 'x');
  MapFileReader memory(Bytes(bytes), bytes.size());
  EXPECT_TRUE(memory.SeekTo(1000));
  EXPECT_EQ(nullptr, memory.Take(1));
  MapFileReader negative(Bytes(bytes), bytes.size());
  EXPECT_FALSE(negative.SeekTo(-1));
  EXPECT_EQ(nullptr, negative.Take(1));
  MapFileReader rewound(Bytes(bytes), bytes.size());
  // Of ten bytes, the seek to 9 leaves one: the first Take(1) returns it and the second fails.
  ASSERT_NE(nullptr, rewound.Take(8));
  EXPECT_TRUE(rewound.SeekTo(9));
  EXPECT_NE(nullptr, rewound.Take(1));
  EXPECT_EQ(nullptr, rewound.Take(1));
  // Zero bytes would fit even at the end, so only the remembered failure makes this null.
  EXPECT_EQ(nullptr, rewound.Take(0)) << "a failed read fails every later one";
}

DynObjTable ParseDynObj(const std::string& bytes) {
  DynObjTable table;
  MapFileReader reader(Bytes(bytes), bytes.size());
  ReadDynObjTable(&reader, &table);
  return table;
}

// DynObjCell declares no equality, so cells become plain integer lists that can be compared and
// that print as numbers.
std::vector<std::vector<int32_t>> Flatten(const std::vector<DynObjCell>& cells) {
  std::vector<std::vector<int32_t>> out;
  for (const DynObjCell& c : cells) out.push_back({c.dx, c.dy, c.flags});
  return out;
}

TEST(DynObjFile, ReadsShapesSkippingOptionalFieldsAndLaterIdsReplace) {
  const std::string bytes = DynObjFile({
      {7, {{-1, 2, 0x01}, {3, -4, 0x3E | 0x80}, {-128, 127, 0x80000000u}}},
      {9, {}},
      {7, {{5, 5, 0x2F}}},
      {-2, {{0, 0, 0x81}}},
  });
  const DynObjTable table = ParseDynObj(bytes);
  // Four objects but three ids: the second shape for 7 replaces the first rather than adding its
  // cell to it.
  ASSERT_EQ(3u, table.size());
  EXPECT_EQ((std::vector<std::vector<int32_t>>{{5, 5, 0x2F}}), Flatten(table.at(7)));
  EXPECT_TRUE(table.at(9).empty());
  EXPECT_EQ((std::vector<std::vector<int32_t>>{{0, 0, 0x81}}), Flatten(table.at(-2)));

  // Parses the first shape alone, since the replacement above hid it. The third cell is right only
  // if the optional bytes of the 0xBE cell were skipped exactly; it also holds both int8 extremes
  // and the sign bit of flags.
  const DynObjTable first = ParseDynObj(DynObjFile({{7, {{-1, 2, 0x01}, {3, -4, 0xBE}, {-128, 127, 0x80000000u}}}}));
  EXPECT_EQ((std::vector<std::vector<int32_t>>{{-1, 2, 0x01}, {3, -4, 0xBE}, {-128, 127, INT32_MIN}}),
            Flatten(first.at(7)));
}

TEST(DynObjFile, ShortFilesKeepWhatWasReadWhole) {
  const std::vector<DynObject> objects = {{1, {{1, 1, 0x01}, {2, 2, 0x08 | 0x01}}}, {2, {{3, 3, 0x80}}}};
  const std::string bytes = DynObjFile(objects);
  const size_t header = 12, object_head = 10;
  const size_t cell1 = 6, cell2 = 12;  // the second cell carries 6 optional bytes
  // 12 + 10 + 6 + 12 = 40, the offset where the second object's head starts.
  const size_t second_object = header + object_head + cell1 + cell2;
  struct CutCase {
    const char* name;
    size_t size;
    std::vector<int32_t> ids;
    size_t first_cells;
  };
  // An object appears once its 10-byte head is whole, even with no cells. A cell counts only with
  // its optional bytes: 8 bytes into the second cell, its 6-byte head is there but only 2 of the 6
  // optional bytes, so one cell remains.
  const CutCase cases[] = {
      {"empty file", 0, {}, 0},
      {"inside the header", 11, {}, 0},
      {"header only", header, {}, 0},
      {"inside the first object's head", header + 9, {}, 0},
      {"object head, no cell", header + object_head, {1}, 0},
      {"inside the first cell", header + object_head + 5, {1}, 0},
      {"inside the second cell's optional bytes", header + object_head + cell1 + 8, {1}, 1},
      {"first object whole", second_object, {1}, 2},
      {"whole file", bytes.size(), {1, 2}, 2},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DynObjTable table = ParseDynObj(bytes.substr(0, c.size));
    std::vector<int32_t> ids;
    // The map iterates in ascending id order, which is the order the expected ids are written in.
    for (const auto& entry : table) ids.push_back(entry.first);
    EXPECT_EQ(c.ids, ids);
    // With no objects read there is no entry for id 1, and at() would throw.
    if (!ids.empty()) {
      EXPECT_EQ(c.first_cells, table.at(1).size());
    }
  }
}

TEST(DynObjFile, ACountBeyondTheObjectsStopsAtTheEnd) {
  // The second argument sets the header's object count. With 0xFFFFFFFF the loop ends when the
  // second object's head cannot be read, and the one real object stays.
  const DynObjTable table = ParseDynObj(DynObjFile({{4, {{0, 1, 0x01}}}}, 0xFFFFFFFF));
  ASSERT_EQ(1u, table.size());
  EXPECT_EQ(1u, table.at(4).size());
  // A count of 0 reads no object although the bytes of one follow.
  EXPECT_TRUE(ParseDynObj(DynObjFile({{4, {{0, 1, 0x01}}}}, 0)).empty());
}

}  // namespace
