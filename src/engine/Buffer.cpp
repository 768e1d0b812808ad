/*
 * Base implementations of the buffer and its factory: every virtual operation calls AbstractError,
 * so a concrete subclass must override them. The factory's two array helpers are built only on
 * CreateBuffer and ReleaseBuffer, so they work unchanged for any subclass.
 */
#include "engine/Buffer.h"

#include "platform/Exceptions.h"

QM_IMPLEMENT_CLASS(TBuffer)
QM_IMPLEMENT_COMPONENT(TBufferFactory)

void TBuffer::DeclareProperties(TPropertyList&) {}

void TBuffer::Clear() { AbstractError(); }

void TBuffer::Initialize(int32_t, T3DShape, TTransformation*) { AbstractError(); }

void TBuffer::AddTransformed(TTransformation*, TBuffer*, float) { AbstractError(); }

void TBufferFactory::DeclareProperties(TPropertyList&) {}

TBuffer* TBufferFactory::CreateBuffer() { AbstractError(); }

void TBufferFactory::ReleaseBuffer(TBuffer*) { AbstractError(); }

void TBufferFactory::FillBuffers(TBufferArray& ABuffers) {
  // An empty array creates nothing; if CreateBuffer raises partway, the earlier entries already
  // hold new buffers.
  for (size_t i = 0; i < ABuffers.size(); ++i) ABuffers[i] = CreateBuffer();
}

void TBufferFactory::ReleaseBuffers(const TBufferArray& ABuffers) {
  for (size_t i = 0; i < ABuffers.size(); ++i) ReleaseBuffer(ABuffers[i]);
}
