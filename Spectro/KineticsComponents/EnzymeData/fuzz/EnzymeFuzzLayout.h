// The input layout of the enzyme data-set fuzz entry point, shared with the seed writer.
#pragma once

#include "Platform/Storage/Storage.h"

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>

namespace EnzymeFuzz {

// The seed writer saves its sets under the same literal name, so the two have to change together.
inline constexpr const char* kSetName = "Set";
// Also the last entry of kElements, which makes the single-stream form the last body of an input.
inline constexpr const char* kSingleStreamName = "Single";

// Where each body goes: a stream of the set's storage, of its history storage, or the single
// stream beside the set.
struct Element {
    const char* name;
    enum Place { set, history, single } place;
};
// The position in this table is part of the input format: body i goes to entry i. Inserting or
// moving an entry sends the bodies of existing seeds to other streams.
inline constexpr Element kElements[] = {
    {"DataSetHeaderStream", Element::set}, {"HistoryVersionStm", Element::history},
    {"HistoryHdrStm", Element::history},   {"HistoryStm", Element::history},
    {"ActivityDataStream", Element::set},  {"MMOutputStream", Element::set},
    {"HillOutputStream", Element::set},    {"CommonSubstrate", Element::set},
    {"InhiOutputStream", Element::set},    {kSingleStreamName, Element::single},
};

// Accepts any bytes: a cut-off body is shortened and a lone trailing byte is ignored.
inline QList<QByteArray> splitBodies(const uint8_t* data, size_t size)
{
    QList<QByteArray> bodies;
    size_t at = 0;
    // Two bytes are needed for a length. The limit on the number of bodies keeps the index into
    // kElements in range in buildStorage.
    while (at + 2 <= size && bodies.size() < qsizetype(std::size(kElements))) {
        // The low byte comes first: 5 and 1 give 5 + 256 = 261.
        const size_t length = size_t(data[at]) | size_t(data[at + 1]) << 8;
        at += 2;
        const size_t take = std::min(length, size - at);
        bodies.append(QByteArray(reinterpret_cast<const char*>(data + at), qsizetype(take)));
        at += take;
    }
    return bodies;
}

// The inverse of splitBodies for bodies of up to 65535 bytes.
inline QByteArray joinBodies(const QList<QByteArray>& bodies)
{
    QByteArray out;
    for (const QByteArray& b : bodies) {
        // Longer bodies are cut so that prefix and content agree; a size of 300 is written as 44
        // and 1.
        const auto n = quint16(qMin<qsizetype>(b.size(), 0xFFFF));
        out.append(char(n & 0xFF));
        out.append(char(n >> 8));
        out.append(b.left(n));
    }
    return out;
}

// A storage in memory with the set's storage and the streams the input gives.
inline ComPtr<IStorage> buildStorage(const uint8_t* data, size_t size)
{
    constexpr DWORD create = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
    ComPtr<ILockBytes> bytes;
    ComPtr<IStorage> root, set, history;
    // The chain stops at the first failure, so each call can use the pointer that the one before
    // it filled.
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put())) ||
        FAILED(StgCreateDocfileOnILockBytes(bytes.get(), create, 0, root.put())) ||
        FAILED(root->CreateStorage(olestr(QString::fromLatin1(kSetName)), create, 0, 0, set.put())) ||
        FAILED(set->CreateStorage(olestr(QStringLiteral("HistoryStorage")), create, 0, 0, history.put())))
        return {};
    const QList<QByteArray> bodies = splitBodies(data, size);
    for (qsizetype i = 0; i < bodies.size(); ++i) {
        const Element& e = kElements[i];
        IStorage* where = e.place == Element::set       ? set.get()
                          : e.place == Element::history ? history.get()
                                                        : root.get();
        if (FAILED(WriteWholeStream(where, QString::fromLatin1(e.name), bodies[i])))
            return {};
    }
    // The set and history pointers are released on return; while they were held, the
    // share-exclusive opens of a loader would be refused.
    return root;
}

} // namespace EnzymeFuzz
