#include "libkxflt/geom/geom.h"

#include "kx/notify.h"
#include "libkxflt/common/opcodeNames.h"
#include "libkxflt/common/settings.h"
#include "libkxflt/common/wvFile.h"
#include "libkxflt/geom/binding.h"
#include "libkxflt/geom/currentPalette.h"
#include "libkxflt/geom/drapedAdapters.h"
#include "libkxflt/geom/faceRecords.h"
#include "libkxflt/geom/geoBuilders.h"
#include "libkxflt/geom/statistics.h"
#include "libkxflt/geom/vertices.h"

namespace flt {
namespace {

/// In a push-attribute record: the vertex of the face that the block is about.
constexpr Field<std::int32_t> attributedVertex{4};

constexpr int firstCapacity = 16;

/// The one record, made for the first face of a load, that every face is gathered in.
kxdBldrGeom* faceGeometry = nullptr;

kxdBldrGeom& emptyFaceGeometry() {
    if (!faceGeometry) faceGeometry = kxdNewGeom(firstCapacity);
    faceGeometry->numVerts = 0;
    faceGeometry->flags = 0;
    return *faceGeometry;
}

/// The ancillary records that may stand among those of a face; any other ends it.
bool isPassedOver(int opcode) {
    return opcode == op::comment || opcode == op::longId || opcode == op::matrix ||
           opcode == op::replicate || opcode == op::generalMatrix || opcode == op::lightPointData ||
           op::within(opcode, op::doubleRotateAboutEdge, op::doublePut);
}

void takeVertexAdapter(char* pushAttribute, const char* blockEnd, const kxdBldrGeom& geom) {
    const char* adapter = wvFindAhead(pushAttribute, blockEnd, op::adapter);
    if (!adapter) return;
    const int vertex = Record(pushAttribute).get(attributedVertex);
    noteVertexAdapter(adapter,
                      vertex >= 0 && vertex < geom.numVerts ? &geom.coords[vertex] : nullptr);
}

/// What the records behind a face have brought besides its vertices, and where they ended.
struct FaceBody {
    char* end;
    int openPushes = 0;
    const char* vector = nullptr;
};

/// Goes over the records that belong to a face, up to the first that does not. `take` (record,
/// the record behind it, the body so far) gets each of them but the pushes and pops; `stranger`
/// gets the opcode of a record that ends the face only because it is unknown there.
template <class Take, class Stranger>
FaceBody walkFaceBody(const WvFile& file, char* face, Take take, Stranger stranger) {
    FaceBody body{nextRecord(face)};
    while (body.end < file.end) {
        const Record record(body.end);
        char* next = nextRecord(body.end);
        switch (const int opcode = record.opcode()) {
            case op::face:
            case op::lightPoint:
            case op::pushSubface:
            case op::popSubface: return body;
            case op::push: ++body.openPushes; break;
            case op::pop:
                if (body.openPushes == 0) return body;
                --body.openPushes;
                break;
            case op::vector: body.vector = body.end; break;
            case op::pushExtension:
            case op::pushAttribute:
                next = skipBlock(body.end);
                take(record, next, body);
                break;
            case op::vertexList:
            case op::morphVertexList:
            case op::vertexAbsolute:
            case op::vertexShaded:
            case op::vertexNormal: take(record, next, body); break;
            default:
                if (isPassedOver(opcode)) break;
                stranger(opcode);
                return body;
        }
        body.end = next;
    }
    return body;
}

FaceBody readFaceBody(const WvFile& file, char* face, PolyState& poly, kxdBldrGeom& geom) {
    FaceVertices vertices(poly, geom);
    const auto take = [&](Record record, char* next, const FaceBody& body) {
        switch (record.opcode()) {
            case op::vertexList:
            case op::morphVertexList: vertices.addList(record); break;
            case op::vertexAbsolute: vertices.GetVertAbs(record); break;
            case op::vertexShaded: vertices.GetVertShad(record); break;
            case op::vertexNormal: vertices.GetVertNorm(record); break;
            case op::pushAttribute:
                if (body.openPushes > 0) takeVertexAdapter(body.end, next, geom);
                break;
        }
    };
    const auto stranger = [&](int opcode) {
        kxNotify(KxNotifyDebug, KxNotifyPrint,
                 "  fltAddGeometry(%s) unexpected record %d \"%s\" found.", poly.name.data(),
                 opcode, opcodeName(opcode));
    };
    return walkFaceBody(file, face, take, stranger);
}

}  // namespace

void geomInit() {
    Arena = kxGetSharedArena();
    resetGeometryStatistics();
    if (!fltGetCurSharedPalette()) {
        fltApplySharedPalette(fltNewSharedPalette(settings.doGStateTables, nullptr, Arena));
    }
    forgetSearches();  // between loads the application may change what the palette holds
    prepareBuilders();
}

void geomExit() {
    if (RootWvFile && RootWvFile->rootGroup) reportGeometryStatistics();
    dropBuilders();
    dropAdapters();
    forgetSearches();  // for the memory that they take
    if (faceGeometry) kxdDelGeom(std::exchange(faceGeometry, nullptr));
}

}  // namespace flt

using namespace flt;

char* fltAddGeometry(WvFile* file, char* record, LookAheadInfo* info, int skip) {
    const Record face(record);
    PolyState poly = face.opcode() == op::lightPoint ? InitPolyStateForLtPoint(face, *info)
                                                     : InitPolyStateForPolygon(face, *info);
    if (info->adapter) noteFaceAdapter(info->adapter);

    kxdBldrGeom& geom = emptyFaceGeometry();
    const FaceBody body = readFaceBody(*file, record, poly, geom);
    info->openPushes = body.openPushes;
    if (skip || poly.has(polyFlag::hidden)) return body.end;

    if (poly.has(polyFlag::lightPoint)) PreBindPolyLPointNormals(poly, geom, body.vector);
    BindPolygon(poly, geom);
    PackageGeometryForLater(poly, geom, *info);
    return body.end;
}

char* flt::faceEnd(const WvFile& file, char* record) {
    const auto ignore = [](auto&&...) {};
    return walkFaceBody(file, record, ignore, ignore).end;
}

kxNode* fltMakeGeometry(WvFile* file) {
    return MakeGeode(*file, current.GeoStateList);
}
