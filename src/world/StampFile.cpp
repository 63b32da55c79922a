/*
 * Reads and writes stamps as files in the stamps folder of the working directory. encode lays out
 * the header, cube type records, zones and objects through WorldFileWriter. decode walks the same
 * order through WorldFileReader, checks each value against the box and the type list, and fails at
 * the byte offset of the first bad one. save and load wrap these with name checks, refusal of
 * links and size limits. save writes through FileReplacement; load reads the bytes with readBytes
 * and runs decode under RecoverableRead, so a damaged file becomes a one-line problem.
 */
#include "world/StampFile.h"

#include "FailureReport.h"
#include "world/FileReplacement.h"
#include "world/RecoverableRead.h"
#include "world/WorldFileReader.h"
#include "world/WorldFileRecords.h"
#include "world/WorldFileWriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <sstream>

const char* const StampFile::folder = "stamps";

namespace {
const char* const magic = "STAMP";
const std::string extension = ".stamp";
// The byte size of one zone record as encode writes it: two float32 x 3 corners (24 bytes) and an
// int32 type (4 bytes).
constexpr size_t zoneRecordBytes = 28;
// The byte size of one object record: a float32 x 3 position (12 bytes) and an int32 type (4
// bytes).
constexpr size_t objectRecordBytes = 16;

std::string describe(const Float3& v) {
    std::ostringstream text;
    text << "(" << v.x() << ", " << v.y() << ", " << v.z() << ")";
    return text.str();
}

// Negative zeros read as zeros: a stamp written again gives the same bytes.
Float3 readCoordinates(WorldFileReader& in, const char* what) {
    // Under default rounding, -0 + 0 gives +0, while every other finite value is left unchanged by
    // adding zero.
    return in.readFiniteFloat3(what) + Float3(0.f, 0.f, 0.f);
}

std::array<bool, 4> flagsOf(const CubeTypeRecord& type) {
    // The order here fixes the order in which the four flags are written to the file.
    return {type.noStretch, type.noDivideBy8, type.noRandomTexCoords, type.isCollidable};
}

Int3 readBoxSize(WorldFileReader& in) {
    Int3 size;
    for (int axis = 0; axis < 3; ++axis) {
        // Keeps the offset of this axis's value, so a failure points at the bad int32 rather than
        // past it.
        size_t at = in.position;
        size[axis] = in.readInt32("box size");
        // A size of 0 or less would give a box with no volume.
        if (size[axis] < 1 || size[axis] > StampFile::maxSide) {
            std::ostringstream problem;
            problem << "box size " << size[axis] << " is not between 1 and " << StampFile::maxSide
                    << " cubes";
            in.fail(at, problem.str());
        }
    }
    return size;
}

void readZones(WorldFileReader& in, Stamp& stamp) {
    int32_t count = in.readCount("zone count", zoneRecordBytes);
    stamp.zones.reserve(static_cast<size_t>(count));
    // The stamp's box runs from the origin to its size, which is read before the zones so that
    // each zone can be checked against it.
    AxisBox box(Float3(0.f, 0.f, 0.f), toFloat3(stamp.size));
    for (int32_t i = 0; i < count; ++i) {
        size_t at = in.position;
        Stamp::Zone zone;
        zone.box.low = readCoordinates(in, "zone corner");
        zone.box.high = readCoordinates(in, "zone corner");
        // A zone must have volume and lie within the box. These are the same rules keepZonesInside
        // applies after turnQuarter and mirror, so a transformed stamp reads back.
        if (!zone.box.hasVolume() || !box.contains(zone.box))
            in.fail(at, "zone from " + describe(zone.box.low) + " to " + describe(zone.box.high) +
                            " is empty or not inside the box " + describe(box.high));
        size_t typeAt = in.position;
        zone.cubeType = in.readInt32("zone cube type");
        // Type indices run from 0 to the cube type count minus one; with 3 types, an index of 3
        // fails.
        if (zone.cubeType < 0 || zone.cubeType >= in.cubeTypeCount) {
            std::ostringstream problem;
            problem << "zone cube type " << zone.cubeType << " is not one of the stamp's "
                    << in.cubeTypeCount << " cube types";
            in.fail(typeAt, problem.str());
        }
        stamp.zones.push_back(zone);
    }
}

void readObjects(WorldFileReader& in, Stamp& stamp) {
    int32_t count = in.readCount("object count", objectRecordBytes);
    stamp.objects.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        size_t at = in.position;
        Stamp::Object object;
        object.position = readCoordinates(in, "object position");
        // Positions on the box's faces are accepted up to and including the size: with size (4, 2,
        // 4), (4, 0, 4) passes. mirror can move a position on a low face onto the high face, so
        // both faces are allowed.
        if (!(object.position >= Float3(0.f, 0.f, 0.f) && object.position <= toFloat3(stamp.size)))
            in.fail(at, "object position " + describe(object.position) + " is not inside the box " +
                            describe(toFloat3(stamp.size)));
        size_t typeAt = in.position;
        object.type = in.readInt32("object type");
        // Only negative types fail here; whether the script defines the type is checked at
        // placement.
        if (object.type < 0)
            in.fail(typeAt, "object type " + std::to_string(object.type) + " is negative");
        stamp.objects.push_back(object);
    }
}

std::string systemError(int error) {
    return std::strerror(error);
}
} // namespace

std::string StampFile::pathOf(const std::string& name) {
    // Does no checking itself; save, readBytes and namesFound run nameProblem first, so the name
    // holds no slash or dot that could lead out of the folder.
    return std::string(folder) + "/" + name + extension;
}

std::string StampFile::nameProblem(const std::string& name) {
    if (name.empty())
        return "a stamp needs a name";
    // A 70-character name is shown as its first 64 characters followed by '...'.
    if (name.size() > maxNameLength)
        return "the name '" + name.substr(0, maxNameLength) + "...' is longer than " +
               std::to_string(maxNameLength) + " characters";
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
            return "the name '" + name + "' may only hold letters, digits, - and _";
    return "";
}

std::vector<std::string> StampFile::namesFound() {
    std::vector<std::string> names;
    // A folder that is a link counts as holding no stamps, the same refusal that save and
    // readBytes give.
    if (isLink(folder))
        return names;
    DIR* directory = opendir(folder);
    if (directory == nullptr)
        return names;
    while (const dirent* entry = readdir(directory)) {
        std::string file = entry->d_name;
        // Skips entries that are no longer than the extension or do not end with it, so '.stamp'
        // alone, which would give an empty name, is skipped.
        if (file.size() <= extension.size() ||
            file.compare(file.size() - extension.size(), extension.size(), extension) != 0)
            continue;
        std::string name = file.substr(0, file.size() - extension.size());
        struct stat info;
        // lstat does not follow links, so a link named like a stamp is left out. So are folders
        // and names that nameProblem rejects.
        if (nameProblem(name).empty() && lstat(pathOf(name).c_str(), &info) == 0 &&
            S_ISREG(info.st_mode))
            names.push_back(name);
    }
    closedir(directory);
    // readdir gives no fixed order, so the names are sorted to keep the list the same from one
    // call to the next.
    std::sort(names.begin(), names.end());
    return names;
}

std::string StampFile::encode(const Stamp& stamp) {
    WorldFileWriter out;
    // Five bytes with no terminator; decode reads the same five.
    out.writeBytes(magic, 5);
    out.writeInt32(version);
    for (int axis = 0; axis < 3; ++axis)
        out.writeInt32(stamp.size[axis]);
    // Each count is written as an int32 ahead of its records, in the order decode reads them.
    out.writeInt32(static_cast<int32_t>(stamp.cubeTypes.size()));
    for (const CubeTypeRecord& type : stamp.cubeTypes)
        writeCubeTypeRecord(out,
                            {type.names[0], type.names[1], type.names[2], type.names[3],
                             type.names[4], type.names[5]},
                            flagsOf(type));
    out.writeInt32(static_cast<int32_t>(stamp.zones.size()));
    for (const Stamp::Zone& zone : stamp.zones) {
        out.writeFloat3(zone.box.low);
        out.writeFloat3(zone.box.high);
        out.writeInt32(zone.cubeType);
    }
    out.writeInt32(static_cast<int32_t>(stamp.objects.size()));
    for (const Stamp::Object& object : stamp.objects) {
        out.writeFloat3(object.position);
        out.writeInt32(object.type);
    }
    return out.data;
}

Stamp StampFile::decode(const std::string& bytes, const std::string& path) {
    WorldFileReader in;
    in.kind = "Stamp file";
    in.setData(bytes, path);
    // Six zeroed bytes, so the five bytes read form a terminated string for the comparison.
    char start[6] = {};
    // A file shorter than five bytes also fails here, at offset 0.
    if (!in.tryReadBytes(start, 5) || std::string(start) != magic)
        in.fail(0, "it does not begin with STAMP");
    size_t versionAt = in.position;
    int32_t fileVersion = in.readInt32("version");
    // A newer version gets its own message saying that a later engine wrote it. Any other
    // mismatch, such as 0 or a negative value, fails below as not a stamp version.
    if (fileVersion > version) {
        std::ostringstream text;
        text << "Stamp file '" << path << "' is of version " << fileVersion << " (byte offset "
             << versionAt << "), written by a later engine: this one reads version " << version;
        ASSERT_FAIL(text.str());
    }
    if (fileVersion != version)
        in.fail(versionAt, "version " + std::to_string(fileVersion) + " is not a stamp version");
    Stamp stamp;
    // The order matters: readZones needs the size for its bounds check and the cube type count for
    // its index check, so both are read first.
    stamp.size = readBoxSize(in);
    stamp.cubeTypes = readCubeTypeRecords(in);
    readZones(in, stamp);
    readObjects(in, stamp);
    // Trailing bytes make the file invalid, so only an exact encoding loads.
    if (in.remaining() > 0)
        in.fail(in.position, std::to_string(in.remaining()) + " bytes follow the last object");
    return stamp;
}

bool StampFile::isLink(const std::string& path) {
    struct stat info;
    // lstat looks at the entry itself; a missing path does not count as a link.
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool StampFile::save(const Stamp& stamp, const std::string& name, std::string& problem) {
    problem = nameProblem(name);
    if (!problem.empty())
        return false;
    std::string path = pathOf(name);
    // The folder and the file are each refused when they are links, so a write never follows a
    // link out of the folder.
    if (isLink(folder) || isLink(path)) {
        problem = (isLink(folder) ? std::string(folder) : path) +
                  " is a link: stamps are written only into the game's own stamps folder";
        return false;
    }
    // The 0777 mode is narrowed by the process umask; an existing folder (EEXIST) is accepted.
    if (mkdir(folder, 0777) != 0 && errno != EEXIST) {
        problem = std::string("cannot make the folder ") + folder + " (" + systemError(errno) + ")";
        return false;
    }
    std::string reason;
    int error = 0;
    // FileReplacement reports a reason and an errno value, which are joined here into one line.
    if (!FileReplacement::write(path, encode(stamp), reason, error)) {
        problem = path + ": " + reason + " (" + systemError(error) + ")";
        return false;
    }
    return true;
}

bool StampFile::readBytes(const std::string& name, std::string& bytes, std::string& problem) {
    problem = nameProblem(name);
    if (!problem.empty())
        return false;
    std::string path = pathOf(name);
    if (isLink(folder)) {
        problem = std::string(folder) + " is a link: stamps are read only from the game's own " +
                  "stamps folder";
        return false;
    }
    // Not blocking: a pipe of that name must not hang the game.
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = errno == ENOENT  ? path + " does not exist"
                  : errno == ELOOP ? path + " is a link, not a stamp file"
                                   : path + " cannot be read (" + systemError(errno) + ")";
        return false;
    }
    struct stat info;
    // fstat on the opened descriptor checks the very file that was opened, not the path again.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        problem = path + " is not a regular file";
    } else if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        problem = path + " is larger than " + std::to_string(maxBytes >> 20) + " MB";
    } else {
        bytes.clear();
        char chunk[1 << 16];
        ssize_t got = 0;
        // The loop stops once more than maxBytes is held, so a file that grows after fstat still
        // stays bounded, at most maxBytes plus one 64 KiB chunk.
        while (bytes.size() <= maxBytes && (got = read(fd, chunk, sizeof chunk)) > 0)
            bytes.append(chunk, static_cast<size_t>(got));
        // A read error takes precedence over the size message; got of 0 means end of file.
        if (got < 0)
            problem = path + " cannot be read (" + systemError(errno) + ")";
        else if (bytes.size() > maxBytes)
            problem = path + " is larger than " + std::to_string(maxBytes >> 20) + " MB";
    }
    // The descriptor is closed on every path after a successful open. problem stays empty only
    // after a full read within the limit.
    close(fd);
    return problem.empty();
}

bool StampFile::load(const std::string& name, Stamp& stamp, std::string& problem) {
    std::string bytes;
    if (!readBytes(name, bytes, problem))
        return false;
    std::string report;
    Stamp read;
    // decode runs inside RecoverableRead::attempt, so its failure report comes back in report
    // instead of ending the program. The path passed in names the file in that report.
    if (!RecoverableRead::attempt([&] { read = decode(bytes, pathOf(name)); }, report)) {
        problem = RecoverableRead::oneLine(report);
        return false;
    }
    // Only a fully decoded stamp replaces the caller's, so stamp is unchanged on failure.
    stamp = std::move(read);
    return true;
}
