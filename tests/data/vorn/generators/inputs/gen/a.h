/* Defines A as 1; repeating this identical definition is allowed, even without an include guard. */
#define A 1
