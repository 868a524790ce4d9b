// Code 128: symbol values, the check character and the module widths.

#include "preview/barcode_row.h"

#include "text/message.h"

namespace {

// Module widths of the symbol values: bar, space, bar, space, bar, space
// (the stop symbol has a seventh, a final bar). Each symbol is 11 modules.
constexpr const char* symbolWidths[] = {
    "212222", "222122", "222221",  "121223", "121322", "131222", "122213", "122312", // 0
    "132212", "221213", "221312",  "231212", "112232", "122132", "122231", "113222", // 8
    "123122", "123221", "223211",  "221132", "221231", "213212", "223112", "312131", // 16
    "311222", "321122", "321221",  "312212", "322112", "322211", "212123", "212321", // 24
    "232121", "111323", "131123",  "131321", "112313", "132113", "132311", "211313", // 32
    "231113", "231311", "112133",  "112331", "132131", "113123", "113321", "133121", // 40
    "313121", "211331", "231131",  "213113", "213311", "213131", "311123", "311321", // 48
    "331121", "312113", "312311",  "332111", "314111", "221411", "431111", "111224", // 56
    "111422", "121124", "121421",  "141122", "141221", "112214", "112412", "122114", // 64
    "122411", "142112", "142211",  "241211", "221114", "413111", "241112", "134111", // 72
    "111242", "121142", "121241",  "114212", "124112", "124211", "411212", "421112", // 80
    "421211", "212141", "214121",  "412121", "111143", "111341", "131141", "114113", // 88
    "114311", "411113", "411311",  "113141", "114131", "311141", "411131", "211412", // 96
    "211214", "211232", "2331112",                                                   // 104
};

// Symbol values with a meaning of their own.
constexpr int32_t valueCodeC = 99;
constexpr int32_t valueCodeB = 100;
constexpr int32_t valueCodeA = 101;
constexpr int32_t valueFnc1 = 102;
constexpr int32_t valueStartA = 103;
constexpr int32_t valueStop = 106;

enum Subset : int32_t { subsetA = 0, subsetB = 1, subsetC = 2 };

// Start symbol and change symbol of each subset.
constexpr int32_t startValue[] = {valueStartA, valueStartA + 1, valueStartA + 2};
constexpr int32_t changeValue[] = {valueCodeA, valueCodeB, valueCodeC};

constexpr int32_t symbolCapacity = 1200;

// The symbol values in order, the start symbol first; check and stop are
// added when the widths are made.
struct SymbolList {
    int32_t values[symbolCapacity];
    int32_t count;
    int32_t subset; // the subset in force
    bool overflow;  // more symbols than fit
    bool unfit;     // a byte the subset in force cannot carry
};

void addValue(SymbolList& list, int32_t value) {
    if (list.count >= symbolCapacity) {
        list.overflow = true;
        return;
    }
    list.values[list.count++] = value;
}

void enterSubset(SymbolList& list, int32_t subset) {
    if (list.count == 0) {
        addValue(list, startValue[subset]);
    } else if (list.subset != subset) {
        addValue(list, changeValue[subset]);
    }
    list.subset = subset;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value of one byte in subset A or B; -1 when the subset lacks it.
int32_t characterValue(unsigned char c, int32_t subset) {
    if (c >= 0x20 && c <= 0x5F) {
        return c - 0x20;
    }
    if (subset == subsetA && c < 0x20) {
        return c + 0x40;
    }
    if (subset == subsetB && c >= 0x60 && c <= 0x7F) {
        return c - 0x20;
    }
    return -1;
}

void addCharacter(SymbolList& list, unsigned char c) {
    const int32_t value = characterValue(c, list.subset);
    if (value < 0) {
        list.unfit = true;
        return;
    }
    addValue(list, value);
}

void addDigitPair(SymbolList& list, const char* pair) {
    addValue(list, (pair[0] - '0') * 10 + (pair[1] - '0'));
}

int32_t digitRun(const char* data, int32_t from, int32_t count) {
    int32_t run = 0;
    while (from + run < count && isDigit(data[from + run])) {
        run++;
    }
    return run;
}

// Digits go as pairs in C when the run pays for the change: 4 or more at
// the start or the end of the data, 6 or more between other characters. An
// odd run leaves its first digit to the subset before it.
void listAutomatic(const char* data, int32_t count, SymbolList& list) {
    int32_t at = 0;
    while (at < count && !list.overflow && !list.unfit) {
        const int32_t run = digitRun(data, at, count);
        const bool atEdge = at == 0 || at + run == count;
        if (run >= (atEdge ? 4 : 6) || (run == count && run == 2)) {
            if (run % 2 == 1) {
                enterSubset(list, list.count == 0 ? subsetB : list.subset);
                addCharacter(list, static_cast<unsigned char>(data[at++]));
            }
            enterSubset(list, subsetC);
            for (const int32_t end = at + run - run % 2; at < end; at += 2) {
                addDigitPair(list, data + at);
            }
            continue;
        }
        const auto c = static_cast<unsigned char>(data[at++]);
        if (c < 0x20) {
            enterSubset(list, subsetA);
        } else if (list.subset == subsetC || list.count == 0 ||
                   (c >= 0x60 && list.subset == subsetA)) {
            enterSubset(list, subsetB);
        }
        addCharacter(list, c);
    }
}

// The two-character invocation codes; the shown line leaves them out.
void listInvocations(const char* data, int32_t count, SymbolList& list, BarcodeRow& row) {
    int32_t at = 0;
    int32_t start = subsetB;
    if (count >= 2 && data[0] == '>' && data[1] >= '9' && data[1] <= ';') {
        start = data[1] - '9';
        at = 2;
    }
    enterSubset(list, start);
    while (at < count && !list.overflow && !list.unfit) {
        if (data[at] == '>' && at + 1 < count) {
            const char code = data[at + 1];
            at += 2;
            if (code >= '5' && code <= '7') {
                enterSubset(list, '7' - code);
            } else if (code == '8') {
                addValue(list, valueFnc1);
            } else if (code == '0' && list.subset != subsetC) {
                addCharacter(list, '>');
                appendShown(row, ">", 1);
            } else {
                list.unfit = true;
            }
            continue;
        }
        if (list.subset == subsetC) {
            if (at + 1 >= count || !isDigit(data[at]) || !isDigit(data[at + 1])) {
                list.unfit = true;
                break;
            }
            addDigitPair(list, data + at);
            appendShown(row, data + at, 2);
            at += 2;
            continue;
        }
        addCharacter(list, static_cast<unsigned char>(data[at]));
        appendShown(row, data + at++, 1);
    }
}

void listFixed(const char* data, int32_t count, int32_t subset, SymbolList& list) {
    enterSubset(list, subset);
    for (int32_t at = 0; at < count && !list.overflow && !list.unfit; at++) {
        if (subset != subsetC) {
            addCharacter(list, static_cast<unsigned char>(data[at]));
        } else if (at + 1 < count && isDigit(data[at]) && isDigit(data[at + 1])) {
            addDigitPair(list, data + at++);
        } else {
            list.unfit = true;
        }
    }
}

// Start value plus each further value times its position, modulo 103.
int32_t checkValue(const SymbolList& list) {
    int64_t sum = list.values[0];
    for (int32_t at = 1; at < list.count; at++) {
        sum += static_cast<int64_t>(at) * list.values[at];
    }
    return static_cast<int32_t>(sum % 103);
}

bool addSymbolWidths(int32_t value, int32_t moduleWidth, BarcodeRow& row) {
    for (const char* width = symbolWidths[value]; *width != '\0'; width++) {
        if (!appendBarWidth(row, (*width - '0') * moduleWidth)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool encodeCode128(const char* data, int32_t count, uint32_t subsets, int32_t moduleWidth,
                   BarcodeRow& row, char* message) {
    SymbolList list;
    list.count = 0;
    list.subset = subsetB;
    list.overflow = false;
    list.unfit = false;
    clearRow(row);
    if (count < 1) {
        composeMessage(message, {"no data"});
        return false;
    }
    if (subsets == code128Invocations) {
        listInvocations(data, count, list, row);
    } else {
        if (subsets == code128Automatic) {
            listAutomatic(data, count, list);
        } else {
            listFixed(data, count, static_cast<int32_t>(subsets - code128OnlyA), list);
        }
        appendShown(row, data, count);
    }
    if (list.unfit) {
        composeMessage(message, {"data not in the Code 128 subset"});
        return false;
    }
    addValue(list, checkValue(list));
    addValue(list, valueStop);
    for (int32_t at = 0; at < list.count && !list.overflow; at++) {
        if (!addSymbolWidths(list.values[at], moduleWidth, row)) {
            list.overflow = true;
        }
    }
    if (list.overflow) {
        composeMessage(message, {"data too long for the picture"});
        return false;
    }
    return true;
}
