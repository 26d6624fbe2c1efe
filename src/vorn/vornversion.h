// The version texts of the program and of the Zu core library it is built on:
// the version option prints them, the properties VORN_VERSION and ZU_VERSION
// give them, and the files the generators write name them in their first lines.
#ifndef VORNVERSION_H
#define VORNVERSION_H

inline constexpr char vornVersion[] = "3.1";
inline constexpr char zuVersion[] = "5.11.1";

#endif // VORNVERSION_H
