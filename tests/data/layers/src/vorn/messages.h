// a service of the frame
