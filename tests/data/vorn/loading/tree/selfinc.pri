ORDER += selfinc
include(selfinc.pri)
