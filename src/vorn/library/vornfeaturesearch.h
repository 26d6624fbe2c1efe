// VornFeatureSearch: the feature directories an evaluator searches, in order,
// shared by counting between an evaluator, the evaluators started from it and the
// separate evaluators it creates. Dropping it makes the next lookup build anew.
//
// Created with no reference; every holder calls ref() and, when done, deref(),
// which deletes the object with the last reference.
#ifndef VORNFEATURESEARCH_H
#define VORNFEATURESEARCH_H

#include "zstringlist.h"

class VornFeatureSearch {
public:
    VornFeatureSearch() : m_refCount(0) { }

    void ref() { ++m_refCount; }
    void deref()
    {
        if (!--m_refCount)
            delete this;
    }

    // Each ends with "/" and exists.
    ZStringList roots;

private:
    Z_DISABLE_COPY(VornFeatureSearch)

    int m_refCount;
};

#endif // VORNFEATURESEARCH_H
