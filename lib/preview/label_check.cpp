#include "preview/label_check.h"

#include "preview/preview_words.h"
#include "text/bounded_text.h"
#include "text/message.h"

namespace {

// A rectangle in label dots: left and top inside, right and bottom past it.
struct Extent {
    int64_t left;
    int64_t top;
    int64_t right;
    int64_t bottom;
};

// A quiet zone of ten modules of the narrowest bar on each side, the least
// the linear symbologies drawn here ask for.
constexpr int64_t quietModules = 10;

// The rectangle x, y, width, height of an element in its unturned field,
// turned with the field: clockwise about the field origin and moved back so
// that the field box still starts there (as the SVG writer draws it).
Extent turned(const FieldTurn& turn, int64_t x, int64_t y, int64_t width, int64_t height) {
    const int64_t rx = x - turn.originX;
    const int64_t ry = y - turn.originY;
    Extent e{x, y, x + width, y + height};
    if (turn.degrees == 90) {
        e = Extent{turn.height - (ry + height), rx, turn.height - ry, rx + width};
    } else if (turn.degrees == 180) {
        e = Extent{turn.width - (rx + width), turn.height - (ry + height), turn.width - rx,
                   turn.height - ry};
    } else if (turn.degrees == 270) {
        e = Extent{ry, turn.width - (rx + width), ry + height, turn.width - rx};
    } else {
        return e;
    }
    return Extent{e.left + turn.originX, e.top + turn.originY, e.right + turn.originX,
                  e.bottom + turn.originY};
}

Extent extentOf(const DrawnElement& e) {
    return turned(e.turn, e.x, e.y, e.width, e.height);
}

// The narrowest bar or space of a row of bars, in dots.
int64_t narrowestBar(dwLabelPicture& picture, const DrawnElement& bars) {
    const uint8_t* widths = picture.Modules(bars.moduleOffset);
    int64_t narrowest = 0;
    for (int32_t at = 0; at < bars.moduleCount; at++) {
        const int64_t width = widths[at] & ~longBarBit;
        narrowest = narrowest == 0 || (width > 0 && width < narrowest) ? width : narrowest;
    }
    return narrowest;
}

int64_t largest(int64_t one, int64_t other) {
    return one > other ? one : other;
}

// How far the extent reaches past a label of width x height; 0 inside.
int64_t overshoot(const Extent& e, const LabelSheet& label) {
    return largest(largest(e.right - label.width, e.bottom - label.height),
                   largest(-e.left, largest(-e.top, 0)));
}

bool overlaps(const Extent& one, const Extent& other) {
    return one.left < other.right && other.left < one.right && one.top < other.bottom &&
           other.top < one.bottom;
}

bool samePlace(const SourcePlace& one, const SourcePlace& other) {
    return one.line == other.line && one.column == other.column;
}

void reportPast(dwLabelPicture& picture, const SourcePlace& place, bool text, int64_t dots) {
    char line[pictureMessageCapacity + 1];
    clearText(line);
    composeMessage(line, {previewWord(text ? previewWordTextRunsPast : previewWordReachesPast),
                          dots, previewWord(previewWordDots)});
    terminateText(line);
    picture.NoteFinding(noteError, place, line);
}

// One finding per field: the elements of a field come one after another
// from one place, and the farthest of them counts.
void checkPastLabel(dwLabelPicture& picture, const LabelSheet& label) {
    const int32_t last = label.firstElement + label.elementCount;
    for (int32_t index = label.firstElement; index < last;) {
        const SourcePlace& place = picture.PlaceOf(index);
        int64_t farthest = 0;
        bool text = false;
        int32_t next = index;
        for (; next < last && samePlace(picture.PlaceOf(next), place); next++) {
            const DrawnElement& e = picture.Element(next);
            Extent extent = extentOf(e);
            if (e.kind == elementBars) {
                const int64_t quiet = quietModules * narrowestBar(picture, e);
                extent = turned(e.turn, e.x - quiet, e.y, e.width + 2 * quiet, e.height);
            }
            const int64_t past = overshoot(extent, label);
            text = past > farthest ? e.kind == elementText : text;
            farthest = largest(farthest, past);
        }
        if (farthest > 0) {
            reportPast(picture, place, text, farthest);
        }
        index = next;
    }
}

// The parts of an element that carry ink: a framed box only its four sides.
bool inkOverlaps(const DrawnElement& e, const Extent& zone) {
    const Extent whole = extentOf(e);
    if (e.kind != elementBox || e.thickness == 0) {
        return overlaps(whole, zone);
    }
    const int64_t t = e.thickness;
    const Extent sides[] = {
        turned(e.turn, e.x, e.y, e.width, t),
        turned(e.turn, e.x, e.y + e.height - t, e.width, t),
        turned(e.turn, e.x, e.y, t, e.height),
        turned(e.turn, e.x + e.width - t, e.y, t, e.height),
    };
    for (const Extent& side : sides) {
        if (overlaps(side, zone)) {
            return true;
        }
    }
    return false;
}

void checkQuietZone(dwLabelPicture& picture, const LabelSheet& label, int32_t barsIndex) {
    const DrawnElement& bars = picture.Element(barsIndex);
    const SourcePlace& place = picture.PlaceOf(barsIndex);
    const int64_t quiet = quietModules * narrowestBar(picture, bars);
    const Extent zones[] = {
        turned(bars.turn, bars.x - quiet, bars.y, quiet, bars.height),
        turned(bars.turn, bars.x + bars.width, bars.y, quiet, bars.height),
    };
    const int32_t last = label.firstElement + label.elementCount;
    for (int32_t index = label.firstElement; index < last; index++) {
        if (samePlace(picture.PlaceOf(index), place)) {
            continue;
        }
        const DrawnElement& other = picture.Element(index);
        if (inkOverlaps(other, zones[0]) || inkOverlaps(other, zones[1])) {
            char line[pictureMessageCapacity + 1];
            clearText(line);
            composeMessage(line, {previewWord(previewWordQuietZone), picture.PlaceOf(index).line});
            terminateText(line);
            picture.NoteFinding(noteError, place, line);
            return;
        }
    }
}

} // namespace

void checkElements(dwLabelPicture& picture) {
    for (int32_t at = 0; at < picture.LabelCount(); at++) {
        const LabelSheet& label = picture.Label(at);
        checkPastLabel(picture, label);
        for (int32_t index = label.firstElement; index < label.firstElement + label.elementCount;
             index++) {
            if (picture.Element(index).kind == elementBars) {
                checkQuietZone(picture, label, index);
            }
        }
    }
}
