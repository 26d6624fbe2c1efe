// the frame
