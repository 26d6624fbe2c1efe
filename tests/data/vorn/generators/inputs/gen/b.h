/* Defines B as 1, independently of A, so the two headers can be included in either order. */
#define B 1
